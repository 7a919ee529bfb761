#include "formats/parentalcontrolfile.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/reference.h"
#include "core/text.h"
#include "formats/fieldvalidation.h"
#include "formats/linereader.h"
#include "formats/setdirectory.h"
#include "formats/setfiles.h"

#include <QDir>

#include <algorithm>
#include <tuple>
#include <vector>

namespace kestrow {

namespace {

// The text after the tenth ":" of a line: a bouquet path, a stream URL or a
// FROM BOUQUET clause. It is kept whole, separators and case as read, so the
// line can be written back with the same meaning.
QByteArrayView referenceRemainder(QByteArrayView line)
{
    return text::trimmed(textAfterColons(line, ReferenceFieldCount));
}

QByteArrayView afterLastSlash(QByteArrayView path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.sliced(slash + 1);
}

// Whether the five id fields after the two numbers are all hexadecimal.
bool hexFields(const ReferenceFields &fields)
{
    for (qsizetype i = 2; i < 7; ++i) {
        if (i >= fields.size() || fields.at(i).isEmpty() || !numbers::parseHex(fields.at(i)))
            return false;
    }
    return true;
}

bool containsParental(QByteArrayView line)
{
    return line.toByteArray().toLower().contains("parental");
}

void appendUpperHexField(QByteArray &out, qint32 value)
{
    numbers::appendHex(out, value, 1, true);
    out.append(':');
}

// "userbouquet.ace00.tv" has the id ace00.
QByteArray bouquetId(const QByteArray &fileName)
{
    const qsizetype first = fileName.indexOf('.');
    if (first < 0)
        return {};
    const qsizetype second = fileName.indexOf('.', first + 1);
    return second < 0 ? fileName.mid(first + 1) : fileName.mid(first + 1, second - first - 1);
}

// The id fields are numbers only where no path follows: a user bouquet's id
// is the middle of its file name.
bool namedById(const ReferenceFields &fields, QByteArrayView remainder)
{
    return !remainder.isEmpty() && fields.size() >= 7 && !hexFields(fields);
}

// The kept form of a line whose fields were checked (two numbers, and
// five hexadecimal ones unless it is named by id); a field that is not
// there reads as 0.
LockEntry lockEntryOf(QByteArrayView line, const ReferenceFields &fields, QByteArrayView remainder)
{
    const auto field = [&fields](qsizetype i) { return i < fields.size() ? fields.at(i) : QByteArrayView(); };
    LockEntry entry;
    if (namedById(fields, remainder))
        entry.line = line.toByteArray();
    entry.referenceType = numbers::parseDecimal(field(0)).value_or(0);
    entry.referenceFlags = numbers::parseDecimal(field(1)).value_or(0);
    // The numbers are kept for lines with a path as well: without them a
    // kept stream or bouquet reference could not be written back whole.
    entry.serviceType = numbers::parseHex(field(2)).value_or(0);
    entry.sid = numbers::parseHex(field(3)).value_or(0);
    entry.tsid = numbers::parseHex(field(4)).value_or(0);
    entry.onid = numbers::parseHex(field(5)).value_or(0);
    entry.dvbNamespace = numbers::parseHex(field(6)).value_or(0);
    if (!remainder.isEmpty()) {
        entry.path = remainder.toByteArray();
        entry.fileName = afterLastSlash(remainder).toByteArray();
    }
    return entry;
}

// The receiver directory of the services file, ending in "/" (empty when unset).
QByteArray servicesPath(const ProgramOptions &options)
{
    QByteArray path = options.servicesPath.toUtf8();
    if (!path.isEmpty() && !path.endsWith('/'))
        path.append('/');
    return path;
}

// The line of a locked bouquet, without its line end.
void appendBouquetLine(QByteArray &out, const QByteArray &servicesPath, Section section, const BouquetNodeData &bouquet)
{
    if (section == Section::Provider) {
        out.append("1:15:fffffffd:12:");
        numbers::appendHex(out, bouquet.number, 1, false);
        out.append(":ffffffff:0:0:0:0:");
    } else {
        const QByteArray file = bouquet.fileName.toUtf8();
        out.append("4097:7:0:");
        out.append(bouquetId(file));
        out.append(":0:0:0:0:0:0:");
        out.append(servicesPath);
        out.append(file);
    }
}

} // namespace

QString ParentalControlFile::fileName(const FileSet &set)
{
    if (set.info().version == 2)
        return QStringLiteral("services.locked");
    return set.info().blacklistMode ? QStringLiteral("blacklist") : QStringLiteral("whitelist");
}

ReadResult ParentalControlFile::read(const Context &context, FileSet &set, const SetDirectory &directory)
{
    set.changeInfo([](SetInfo &info) { info.blacklistMode = true; });
    const QString settingsName = QStringLiteral("settings");
    if (set.info().version != 2) {
        const auto settings = directory.read(settingsName);
        if (settings && settings->toLower().contains("whitelist"))
            set.useWhitelist();
    }

    const QString name = fileName(set);
    const auto data = directory.read(name);
    if (!data)
        return {};
    set.changeInfo([&](SetInfo &info) { setfiles::noteLineEnd(info.lineEnds, name, *data); });
    return readData(context, set, *data, QDir::toNativeSeparators(QDir(directory.directory()).filePath(name)));
}

ReadResult ParentalControlFile::readData(
    const Context &context, FileSet &set, QByteArrayView data, const QString &sourceLabel)
{
    int errors = 0;
    LineReader lines(data);
    while (const auto raw = lines.next()) {
        const QByteArrayView line = text::trimmed(*raw);
        // The version-2 header "Parentallocked Services" and blank lines carry no lock.
        if (line.isEmpty() || containsParental(line))
            continue;
        const ReferenceFields fields = SplitReference(line);
        const QByteArrayView remainder = referenceRemainder(line);
        if (!validateFields(context, sourceLabel, *raw, namedById(fields, remainder) ? "NN" : "NNHHHHH", fields)) {
            ++errors;
            continue;
        }
        LockEntry entry = lockEntryOf(line, fields, remainder);

        // A plain service lock becomes the flag of its service; a line with a
        // path names a file or a stream, never a service of the database.
        if (entry.referenceFlags == 0 && entry.path.isEmpty()) {
            const int row = set.services().findKey(
                ServiceKey {entry.sid, entry.dvbNamespace, entry.tsid, entry.onid, entry.serviceType});
            if (row >= 0) {
                set.updateLoadedService(set.services().at(row).id, [](Service &service) { service.lock = 1; });
                continue;
            }
        }
        set.keepLock(std::move(entry));
    }
    return ReadResult(errors);
}

QByteArray ParentalControlFile::write(const FileSet &set, const ProgramOptions &options)
{
    QByteArray out;
    if (set.info().version == 2)
        out.append("Parentallocked Services\n");

    // Kept lines go out in the lock table's ordering: by SID, namespace,
    // TSID, network id and type, lines alike in file order.
    std::vector<const LockEntry *> kept;
    kept.reserve(static_cast<size_t>(set.keptLocks().size()));
    for (const LockEntry &entry : set.keptLocks())
        kept.push_back(&entry);
    std::stable_sort(kept.begin(), kept.end(), [](const LockEntry *a, const LockEntry *b) {
        return std::tie(a->sid, a->dvbNamespace, a->tsid, a->onid, a->serviceType)
            < std::tie(b->sid, b->dvbNamespace, b->tsid, b->onid, b->serviceType);
    });
    for (const LockEntry *lock : kept) {
        const LockEntry &entry = *lock;
        if (!entry.line.isEmpty()) {
            out.append(entry.line);
            out.append('\n');
            continue;
        }
        numbers::appendDecimal(out, entry.referenceType);
        out.append(':');
        numbers::appendDecimal(out, entry.referenceFlags);
        out.append(':');
        appendUpperHexField(out, entry.serviceType);
        appendUpperHexField(out, entry.sid);
        appendUpperHexField(out, entry.tsid);
        appendUpperHexField(out, entry.onid);
        appendUpperHexField(out, entry.dvbNamespace);
        out.append("0:0:0:");
        // Paths and URLs are case-sensitive on the receiver.
        out.append(entry.path);
        out.append('\n');
    }

    for (const Service &service : set.services()) {
        if (service.lock != 1)
            continue;
        out.append("1:0:");
        appendUpperHexField(out, service.type);
        appendUpperHexField(out, service.sid);
        appendUpperHexField(out, service.tsid);
        appendUpperHexField(out, service.onid);
        appendUpperHexField(out, service.dvbNamespace);
        out.append("0:0:0:\n");
    }

    const QByteArray path = servicesPath(options);
    for (const BouquetSection &section : set.tree().sections()) {
        for (const BouquetNode &node : section.children) {
            if (!node.data.locked)
                continue;
            appendBouquetLine(out, path, section.section, node.data);
            out.append('\n');
        }
    }
    return out;
}

LockEntry ParentalControlFile::bouquetLock(
    const ProgramOptions &options, Section section, const BouquetNodeData &bouquet)
{
    QByteArray line;
    appendBouquetLine(line, servicesPath(options), section, bouquet);
    // Read back as the reader does: trimmed, its fields split.
    const QByteArrayView trimmed = text::trimmed(line);
    return lockEntryOf(trimmed, SplitReference(trimmed), referenceRemainder(trimmed));
}

} // namespace kestrow
