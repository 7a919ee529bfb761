/*
 * Writes the send note as text and reads it back: a fixed header line, the mode, the backup
 * folder, then one line per entry in rename order. parse accepts only text of exactly that shape
 * and size, so anything else counts as no note.
 */
#include "receiver/sendmarker.h"

#include "formats/linereader.h"

namespace kestrow {

namespace {

constexpr QByteArrayView Header = "Kestrow send marker 1";

} // namespace

// One line per field, its name and value separated by a tab.
QByteArray SendMarker::toText() const
{
    // A Send note with no backup and one new file comes out as four lines: the header, "send",
    // "backup" with a tab and "-", then "new" with a tab and the path.
    QByteArray text = Header.toByteArray() + '\n';
    text += mode == Mode::Send ? "send\n" : "undo\n";
    text += "backup\t" + (backupFolder.isEmpty() ? QByteArray("-") : backupFolder.toUtf8()) + '\n';
    for (const Entry &entry : entries)
        text += (entry.existed ? "replace\t" : "new\t") + entry.remote.toUtf8() + '\n';
    return text;
}

std::optional<SendMarker> SendMarker::parse(QByteArrayView text)
{
    if (text.size() > MaxSize)
        return std::nullopt;
    LineReader lines(text);
    if (lines.next() != Header)
        return std::nullopt;
    SendMarker marker;
    const auto mode = lines.next();
    if (mode == QByteArrayView("send"))
        marker.mode = Mode::Send;
    else if (mode == QByteArrayView("undo"))
        marker.mode = Mode::Undo;
    else
        return std::nullopt;
    const auto backup = lines.next();
    if (!backup || !backup->startsWith("backup\t"))
        return std::nullopt;
    // Seven is the length of "backup" and its tab; "-" stands for an empty folder, as toText
    // writes it.
    const QByteArrayView folder = backup->sliced(7);
    marker.backupFolder = folder == QByteArrayView("-") ? QString() : QString::fromUtf8(folder);
    while (const auto line = lines.next()) {
        // Only the first tab splits the kind from the path, and one malformed line rejects the
        // whole note.
        const qsizetype tab = line->indexOf('\t');
        if (tab < 0)
            return std::nullopt;
        const QByteArrayView kind = line->first(tab);
        if (kind != QByteArrayView("replace") && kind != QByteArrayView("new"))
            return std::nullopt;
        marker.entries.append({QString::fromUtf8(line->sliced(tab + 1)), kind == QByteArrayView("replace")});
    }
    return marker;
}

} // namespace kestrow
