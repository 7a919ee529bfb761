#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace kestrow {

// The record of a save in progress. It is written into the set directory
// before the first rename of a save and removed after the last, so that a
// save cut off by a crash, a kill or a power cut is found at the next open
// of the directory and can be finished or undone from the backups.
//
// It names only files of the set directory; every other name (the new file
// beside its target, the backups and the older backup kept aside) follows
// from those, so a journal cannot point the program anywhere else.
//
// Going back from a save renames the journal to undoFileName() before it
// changes anything: a rename needs no room on the disk, so going back works
// on a full one, and from then on only going back is safe.
class SaveJournal
{
public:
    enum class Mode {
        Save, // the save was going on
        Undo, // the save was being undone: only going back is safe
    };

    struct Entry
    {
        QString name; // the set file
        // A new file was written for it; otherwise it only moves to its backup.
        bool replaced = true;
        // "_org" or "_bak", or empty when the file had no old content to keep.
        QString backupSuffix;
        // The older "_bak" was kept aside until the save is complete.
        bool parked = false;

        [[nodiscard]] QString backupName() const { return backupSuffix.isEmpty() ? QString() : name + backupSuffix; }
    };

    Mode mode = Mode::Save;
    QList<Entry> entries;

    [[nodiscard]] static QString fileName() { return QStringLiteral(".kestrow-save-journal"); }
    [[nodiscard]] static QString undoFileName() { return QStringLiteral(".kestrow-undo-journal"); }
    // The suffix of the new file written beside the file it replaces.
    [[nodiscard]] static QString newSuffix() { return QStringLiteral(".kestrow-new"); }
    // The suffix of the older "_bak" while the save is going on.
    [[nodiscard]] static QString parkedSuffix() { return QStringLiteral(".kestrow-old"); }

    [[nodiscard]] QByteArray toText() const;
    // Nothing when the text is not a journal of this program.
    [[nodiscard]] static std::optional<SaveJournal> parse(QByteArrayView text);
};

} // namespace kestrow
