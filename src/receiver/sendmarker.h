#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace kestrow {

// The note a send keeps on the receiver, in the user-bouquets directory,
// while it renames its files into place, and removes after. A send cut off
// there (the program killed, the connection gone) leaves it, and the next
// send finds it: while the send was still renaming, the files not yet
// renamed wait under their temporary names and are renamed to finish it;
// once it was going back, every file is put back from the backup named here.
class SendMarker
{
public:
    enum class Mode {
        Send, // the files were being renamed into place
        Undo, // the files were being put back: only going back is safe
    };

    struct Entry
    {
        QString remote; // the receiver's file, an absolute path
        bool existed = false; // the receiver had it before the send (it is in the backup)
    };

    Mode mode = Mode::Send;
    // The local folder that keeps the receiver's files as they were; empty when it keeps none.
    QString backupFolder;
    // In the order of the renames.
    QList<Entry> entries;

    [[nodiscard]] static QString fileName() { return QStringLiteral(".kestrow-send-marker"); }
    // Larger notes are no note of this program.
    static constexpr qsizetype MaxSize = 1024 * 1024;

    [[nodiscard]] QByteArray toText() const;
    // Nothing when the text is not a note of this program.
    [[nodiscard]] static std::optional<SendMarker> parse(QByteArrayView text);
};

} // namespace kestrow
