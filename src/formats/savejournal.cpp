#include "formats/savejournal.h"

#include "formats/linereader.h"
#include "formats/setfiles.h"

namespace kestrow {

namespace {

constexpr QByteArrayView Header = "Kestrow save journal 1";

} // namespace

// One line per file, its fields separated by tabs (which no file name of a
// set may hold): kind, name, backup suffix, parked, and a last field that
// earlier versions set to "installed" while they went back from a save; the
// undo now looks at the files themselves instead.
QByteArray SaveJournal::toText() const
{
    QByteArray text = Header.toByteArray() + '\n';
    text += mode == Mode::Save ? "save\n" : "undo\n";
    for (const Entry &entry : entries) {
        text += entry.replaced ? "replace\t" : "move\t";
        text += entry.name.toUtf8() + '\t';
        text += (entry.backupSuffix.isEmpty() ? QByteArray("-") : entry.backupSuffix.toUtf8()) + '\t';
        text += entry.parked ? "parked\t-\n" : "-\t-\n";
    }
    return text;
}

std::optional<SaveJournal> SaveJournal::parse(QByteArrayView text)
{
    LineReader lines(text);
    if (lines.next() != Header)
        return std::nullopt;
    SaveJournal journal;
    const auto mode = lines.next();
    if (mode == QByteArrayView("save"))
        journal.mode = Mode::Save;
    else if (mode == QByteArrayView("undo"))
        journal.mode = Mode::Undo;
    else
        return std::nullopt;
    while (const auto line = lines.next()) {
        const QList<QByteArray> fields = line->toByteArray().split('\t');
        if (fields.size() != 5)
            return std::nullopt;
        Entry entry;
        entry.replaced = fields.at(0) == "replace";
        entry.name = QString::fromUtf8(fields.at(1));
        entry.backupSuffix = fields.at(2) == "-" ? QString() : QString::fromUtf8(fields.at(2));
        entry.parked = fields.at(3) == "parked";
        const bool known = (entry.replaced || fields.at(0) == "move") && (entry.parked || fields.at(3) == "-")
            && (fields.at(4) == "installed" || fields.at(4) == "-");
        const bool backupKnown = entry.backupSuffix.isEmpty() || entry.backupSuffix == QLatin1String("_org")
            || entry.backupSuffix == QLatin1String("_bak");
        if (!known || !backupKnown || !setfiles::isBareFileName(entry.name)
            || (entry.parked && entry.backupSuffix != QLatin1String("_bak")))
            return std::nullopt;
        journal.entries.append(entry);
    }
    return journal;
}

} // namespace kestrow
