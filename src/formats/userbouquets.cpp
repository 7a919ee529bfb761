#include "formats/userbouquets.h"

#include "core/bytewriter.h"
#include "core/compilerhints.h"
#include "core/context.h"
#include "core/entrytextpool.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/reference.h"
#include "core/rowindex.h"
#include "core/text.h"
#include "formats/fieldvalidation.h"
#include "formats/linereader.h"
#include "formats/lockfinder.h"
#include "formats/parentalcontrolfile.h"
#include "formats/setdirectory.h"
#include "formats/setfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <filesystem>
#include <system_error>
#include <utility>

namespace kestrow {

namespace {

// The writer puts the first seven fields of a service reference and the
// first three of a marker itself; what follows is kept as read.
constexpr int ServiceFieldsWritten = 7;
constexpr int MarkerFieldsWritten = 3;

// The fields of an entry's line the reader looks at: the word "#SERVICE",
// the reference type, the flags, then the service type and the four numbers
// of the service key in hexadecimal.
constexpr size_t EntryFieldCount = 8;
constexpr QByteArrayView EntryPattern("SSSHHHHH");
using EntryFields = std::array<QByteArrayView, EntryFieldCount>;

// Whether a field is the given text. Reference fields are compared for
// every entry of every bouquet: without a length count each time.
template<qsizetype N>
bool is(QByteArrayView field, const char (&text)[N])
{
    if (field.size() != N - 1)
        return false;
    if constexpr (N - 1 <= 8) {
        // A few loads where the compiler would call memcmp for some lengths.
        quint64 held = 0;
        quint64 wanted = 0;
        std::memcpy(&held, field.data(), N - 1);
        std::memcpy(&wanted, text, N - 1);
        return held == wanted;
    } else {
        return std::memcmp(field.data(), text, N - 1) == 0;
    }
}

template<qsizetype N>
bool beginsWith(QByteArrayView line, const char (&text)[N])
{
    return line.size() >= N - 1 && std::memcmp(line.data(), text, N - 1) == 0;
}

// What a byte is to a reference line: a hexadecimal digit (its value), other
// text, a separator (":" or a space) or another blank.
constexpr signed char OtherText = 16;
constexpr signed char Separator = -1;
constexpr signed char OtherBlank = -2;

constexpr std::array<signed char, 256> byteKinds = [] {
    std::array<signed char, 256> kinds {};
    for (size_t c = 0; c < kinds.size(); ++c)
        kinds[c] = c <= ' ' ? OtherBlank : OtherText;
    for (int digit = 0; digit < 10; ++digit)
        kinds[static_cast<size_t>('0' + digit)] = static_cast<signed char>(digit);
    for (int digit = 0; digit < 6; ++digit) {
        kinds[static_cast<size_t>('a' + digit)] = static_cast<signed char>(10 + digit);
        kinds[static_cast<size_t>('A' + digit)] = static_cast<signed char>(10 + digit);
    }
    kinds[static_cast<size_t>(':')] = Separator;
    kinds[static_cast<size_t>(' ')] = Separator;
    return kinds;
}();

// How nearly every entry line begins: a service (reference type 1) without
// flags, after one blank.
constexpr char PlainServiceStart[] = "#SERVICE 1:0:";

// The fields and values of an entry as validateFields gives them
// from SplitReference, for a line whose first eight fields are in the plain
// form nearly every line has: none empty, no blank in any, the last five
// plain hexadecimal numbers. They are taken in one pass over those fields,
// as a set has a hundred thousand entries. False for any other line, which
// takes that careful way (to be split as it must be, or to be told what is
// wrong with it). The byte after the line must be readable and no digit:
// the lines of a file read whole end in its line break or the zero behind
// a QByteArray's data, which ends the numbers without a bounds check per
// digit. `serviceStart` says whether the line begins with PlainServiceStart.
bool plainEntryFields(QByteArrayView line, EntryFields &fields, qint32 (&values)[EntryFieldCount], bool &serviceStart)
{
    const auto *at = reinterpret_cast<const unsigned char *>(line.data());
    const auto *const end = at + line.size();
    Q_ASSERT(byteKinds[*end] < 0);
    const auto skipBlanks = [&at, end] {
        while (at < end && *at <= ' ')
            ++at;
    };
    const auto take = [&fields, &at](size_t i, const unsigned char *begin) {
        fields[i] = QByteArrayView(reinterpret_cast<const char *>(begin), at - begin);
    };
    size_t i = 0;
    // Nearly every entry of a set begins so; its first three fields need no search.
    serviceStart = beginsWith(line, PlainServiceStart);
    if (serviceStart) {
        fields[0] = line.first(8);
        fields[1] = line.sliced(9, 1);
        fields[2] = line.sliced(11, 1);
        at += 13;
        i = 3;
    }
    skipBlanks();
    for (; i < 3; ++i) {
        const auto *const begin = at;
        while (at < end && byteKinds[*at] >= 0)
            ++at;
        if (at == begin || at == end || byteKinds[*at] != Separator)
            return false;
        take(i, begin);
        // As SplitReference does, the blanks after a separator are skipped.
        ++at;
        skipBlanks();
    }
    for (; i < EntryFieldCount; ++i) {
        const auto *const begin = at;
        quint32 value = 0;
        for (unsigned digit; (digit = static_cast<unsigned char>(byteKinds[*at])) < 16; ++at)
            value = (value << 4) | digit;
        // No digit, or more than a value has (leading zeros or not): the careful way.
        if (static_cast<size_t>(at - begin - 1) >= 8)
            return false;
        values[i] = static_cast<qint32>(value);
        take(i, begin);
        // The byte behind the line is no separator.
        if (byteKinds[*at] != Separator)
            return at == end && i + 1 == EntryFieldCount;
        ++at;
        skipBlanks();
    }
    return true;
}

bool startsWithNoCase(QByteArrayView line, QByteArrayView prefix)
{
    return line.size() >= prefix.size() && line.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

bool endsWithNoCase(QByteArrayView line, QByteArrayView suffix)
{
    return line.size() >= suffix.size() && line.last(suffix.size()).compare(suffix, Qt::CaseInsensitive) == 0;
}

// The text of a line after its word ("#SERVICE", "#DESCRIPTION"), an
// optional ":" and the blanks that separate it. Blanks at its end are part
// of the text.
QByteArrayView textAfterWord(QByteArrayView line, QByteArrayView word)
{
    QByteArrayView rest = line.sliced(word.size());
    if (rest.startsWith(':'))
        rest = rest.sliced(1);
    while (!rest.isEmpty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest = rest.sliced(1);
    return rest;
}

QByteArrayView descriptionText(QByteArrayView line)
{
    return textAfterWord(line, "#DESCRIPTION");
}

// The reference of a "#SERVICE" line as written.
QByteArrayView referenceText(QByteArrayView line)
{
    // Nearly every line has one blank after the word.
    if (beginsWith(line, "#SERVICE ") && line.size() > 9 && line[9] != ' ' && line[9] != '\t')
        return line.sliced(9);
    return textAfterWord(line, "#SERVICE");
}

// The tails nearly every entry has; the writer puts them for entries that
// keep none of their own.
constexpr char ServiceTailText[] = "0:0:0:";
constexpr char MarkerTailText[] = "0:0:0:0:0:0:0:";
constexpr QByteArrayView ServiceTail(ServiceTailText);
constexpr QByteArrayView MarkerTail(MarkerTailText);

QByteArrayView upToColon(QByteArrayView text)
{
    const qsizetype colon = text.indexOf(':');
    return colon < 0 ? text : text.first(colon);
}

// The text after a field of a reference and the ":" that ends it; the field
// is a view into the reference, so no colon needs counting. Falls back to
// counting when the field is not ended by a ":".
QByteArrayView textAfterField(QByteArrayView reference, QByteArrayView field, int fieldNumber)
{
    const char *const after = field.data() + field.size();
    const char *const end = reference.data() + reference.size();
    if (field.data() >= reference.data() && after < end && *after == ':')
        return QByteArrayView(after + 1, end - after - 1);
    return textAfterColons(reference, fieldNumber);
}

// Enigma 2 also writes a marker's text into the reference itself, after the
// (empty) path field: "1:64:n:0:0:0:0:0:0:0::text". Without a description
// line that is the only place the text is kept.
QByteArrayView inlineText(QByteArrayView reference)
{
    QByteArrayView rest = textAfterColons(reference, ReferenceFieldCount + 1);
    return text::trimmed(rest);
}

// The text a marker's kept tail carries after the reference fields.
QByteArrayView markerTailText(QByteArrayView tail)
{
    return text::trimmed(textAfterColons(tail, ReferenceFieldCount + 1 - MarkerFieldsWritten));
}

// Whether the path of a reference is a URL (written with its ":" encoded).
bool isUrl(QByteArrayView path)
{
    return !path.isEmpty() && (path.contains("://") || path.indexOf("%3a//") >= 0 || path.indexOf("%3A//") >= 0);
}

// Whether the kept tail of a service reference holds a URL as its path.
bool playsFromUrl(QByteArrayView tail)
{
    return !is(tail, ServiceTailText) && isUrl(textAfterColons(tail, ReferenceFieldCount - ServiceFieldsWritten));
}

// The name a stream reference carries after its URL ("…:http%3a//…:Name").
QByteArrayView streamName(QByteArrayView reference)
{
    const QByteArrayView path = textAfterColons(reference, ReferenceFieldCount);
    const qsizetype colon = path.indexOf(':');
    return colon < 0 ? QByteArrayView() : text::trimmed(path.sliced(colon + 1));
}

struct SectionTexts
{
    QString unsupportedSelf;
    QString referenceToBouquet;
    QString unsupported;
    QString duplicate;
    QString withoutService;
};

SectionTexts sectionTexts(Section section)
{
    if (section == Section::Radio) {
        return {QStringLiteral("Unsupported reference in Radio User Bouquet (%) to User Bouquet itself skipped:"),
            QStringLiteral("Reference in Radio User Bouquet (%) to bouquet skipped:"),
            QStringLiteral("Unsupported reference in Radio User Bouquet (%) skipped:"),
            QStringLiteral("Duplicate Radio favourite (%) kept as the bouquet file has it"),
            QStringLiteral("Radio Favourite (%) without corresponding service not loaded")};
    }
    return {QStringLiteral("Unsupported reference in TV User Bouquet (%) to User Bouquet itself skipped:"),
        QStringLiteral("Reference in TV User Bouquet (%) to bouquet skipped:"),
        QStringLiteral("Unsupported reference in TV User Bouquet (%) skipped:"),
        QStringLiteral("Duplicate TV favourite (%) kept as the bouquet file has it"),
        QStringLiteral("TV Favourite (%) without corresponding service not loaded")};
}

// The most the numbers of a service reference take, with their colons.
constexpr qsizetype ReferenceRoom = 4 + ByteWriter::MaxDecimal + 4 * (1 + ByteWriter::MaxHex) + 1;

void appendServiceReference(ByteWriter &out, const BouquetEntry &entry, bool versionTwo)
{
    char *at = out.room(ReferenceRoom);
    at = ByteWriter::put(at, "1:0:");
    if (versionTwo)
        at = ByteWriter::putDecimal(at, entry.serviceType);
    else
        at = ByteWriter::putHex(at, entry.serviceType, 1, false);
    *at++ = ':';
    at = ByteWriter::putHex(at, entry.sid, 1, false);
    *at++ = ':';
    at = ByteWriter::putHex(at, entry.tsid, 1, false);
    *at++ = ':';
    at = ByteWriter::putHex(at, entry.onid, 1, false);
    *at++ = ':';
    at = ByteWriter::putHex(at, entry.dvbNamespace, 1, false);
    *at++ = ':';
    out.advanceTo(at);
    out += entry.keptText().isEmpty() ? ServiceTail : QByteArrayView(entry.keptText());
}

// One "#SERVICE" line of an index file that names a bouquet file.
struct IndexEntry
{
    QByteArray fileName;
    QByteArray line;
    QByteArray description;
};

struct PendingBouquet
{
    QString path;
    QByteArray fileName;
    qint32 bouquetNumber = 0;
    QByteArray content;
    IndexLines index;
};

// Whether a file is one of the bouquets of the tree (either section).
bool isTreeBouquet(const FileSet &set, const QString &fileName)
{
    for (const Section letter : {Section::Tv, Section::Radio}) {
        if (const BouquetSection *section = set.tree().section(letter)) {
            for (const BouquetNode &node : section->children) {
                if (node.data.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
                    return true;
            }
        }
    }
    return false;
}

// A bouquet file that a set names but that cannot be read: its entries
// would be missing from the set without a word, so the log says which file
// and why. `systemError` is the system's reason when opening it failed.
void warnUnreadable(const Context &context, const SetDirectory &directory, const QString &fileName,
    const QString &namedIn, const QString &systemError = QString())
{
    const QString path = directory.path(fileName);
    const QFileInfo info(path);
    QString reason;
    if (info.isSymLink() && !info.exists()) {
        // The target as the link holds it: made absolute, it would often be
        // cut from the log line.
        std::error_code error;
        const std::filesystem::path target
            = std::filesystem::read_symlink(std::filesystem::path(path.toStdU16String()), error);
        reason = context.msg(QStringLiteral("it is a link to %, which does not exist"),
            {QDir::toNativeSeparators(
                error ? info.symLinkTarget() : QString::fromStdU16String(target.generic_u16string()))});
    } else if (!info.exists()) {
        reason = context.msg(QStringLiteral("it does not exist"));
    } else if (info.isDir()) {
        reason = context.msg(QStringLiteral("it is a directory"));
    } else if (!systemError.isEmpty()) {
        reason = systemError;
    } else {
        reason = context.msg(QStringLiteral("it is not a file"));
    }
    context.logMsg(LogSeverity::Warning, QStringLiteral("Bouquet file % named in % cannot be read: %"),
        {fileName, namedIn, reason});
}

// An entry's line split ahead of its reading, when it has the plain form.
struct SplitLine
{
    bool plain = false;
    // Plain, and beginning with PlainServiceStart.
    bool plainService = false;
    EntryFields fields;
    qint32 values[EntryFieldCount] = {};
    // The hash of the service key the fields name, and the record the
    // services' index most likely finds for it, for fetching them ahead.
    quint64 keyHash = 0;
    const Service *likely = nullptr;
};

// The service keys of a bouquet's entries by position.
auto keysOf(const BouquetNode &node)
{
    return [&node](int row) { return node.entries[static_cast<size_t>(row)].serviceKey(); };
}

// "userbouquet.NAME.tv" or ".radio": a user bouquet file by its name.
bool isUserBouquetFileName(const QString &name, const QString &suffix)
{
    static const QString prefix = QStringLiteral("userbouquet.");
    return name.size() > prefix.size() + suffix.size() && name.startsWith(prefix) && name.endsWith(suffix)
        && setfiles::isBareFileName(name);
}

// One read of a section: the index, then each bouquet file it names.
class SectionReader
{
public:
    SectionReader(const Context &context, FileSet &set, const SetDirectory &directory, Section section)
        : m_context(context)
        , m_set(set)
        , m_directory(directory)
        , m_section(section)
        , m_sectionId(section == Section::Radio ? Section::Radio : Section::Tv)
        , m_versionTwo(set.info().version == 2)
        , m_texts(sectionTexts(section))
        , m_locks(set.keptLocks(), [](const LockEntry &lock) {
            return lock.fileName.isEmpty() ? std::nullopt : std::optional<QByteArray>(lock.fileName);
        })
    { }

    int run()
    {
        if (!m_set.tree().section(m_section))
            m_set.addSection(m_sectionId, Section::Provider);

        const QString indexName
            = m_section == Section::Radio ? m_set.info().radioIndexFileName : m_set.info().tvIndexFileName;
        if (const std::optional<QByteArray> index = m_directory.read(indexName)) {
            m_set.changeInfo([&](SetInfo &info) { setfiles::noteLineEnd(info.lineEnds, indexName, *index); });
            readIndex(*index, indexName);
        } else if (const QByteArray found = m_versionTwo ? QByteArray() : indexOfBouquetFiles(indexName);
                   !found.isEmpty())
            readIndex(found, indexName);

        // A section without bouquets gets its first one. The save writes it
        // into the index, so it takes its lock line now as it would at the
        // next open.
        if (m_set.tree().section(m_section)->children.isEmpty()) {
            const QString fileName = firstBouquetFileName();
            BouquetNode node {QStringLiteral("Favorites"), BouquetNodeData {fileName, 0, false}};
            node.data.locked = takeLock(fileName.toUtf8(), node.data);
            m_set.appendLoadedBouquet(m_sectionId, std::move(node));
        }
        m_locks.removeTaken(m_set);
        return m_errors;
    }

private:
    // The file of a section's first bouquet: "userbouquet.ace00.tv" (or
    // ".radio"), or the next free number where the other section's index
    // names that file or the directory holds it unnamed. A save then neither
    // writes one file twice nor writes over a file the set leaves alone.
    [[nodiscard]] QString firstBouquetFileName() const
    {
        const QString suffix = m_section == Section::Radio ? QStringLiteral(".radio") : QStringLiteral(".tv");
        for (int number = 0;; ++number) {
            const QString name = QStringLiteral("userbouquet.ace")
                + QString::number(number).rightJustified(2, QLatin1Char('0')) + suffix;
            if (!isTreeBouquet(m_set, name) && !m_directory.exists(name))
                return name;
        }
    }

    // Whether a lock line of the list locks this bouquet file; the line is
    // then the bouquet's, no longer a kept one.
    bool takeLock(const QByteArray &fileName, const BouquetNodeData &bouquet)
    {
        return m_locks.take(fileName,
            [this, &bouquet] { return ParentalControlFile::bouquetLock(m_context.options(), m_section, bouquet); });
    }

    // A receiver shows the bouquets its index names. A set that comes
    // without an index (a list of streams put together by hand) still has
    // its bouquet files: they are the section's bouquets, in name order, as
    // an index a save then writes would name them. Nothing when there are
    // none, or when the index is there but cannot be read.
    QByteArray indexOfBouquetFiles(const QString &indexName) const
    {
        const QString suffix = m_section == Section::Radio ? QStringLiteral(".radio") : QStringLiteral(".tv");
        QByteArray index;
        int found = 0;
        for (const QString &name : m_directory.fileNames()) {
            if (!isUserBouquetFileName(name, suffix))
                continue;
            index += m_section == Section::Radio ? "#SERVICE 1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \""
                                                 : "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"";
            index += name.toUtf8();
            index += "\" ORDER BY bouquet\n";
            ++found;
        }
        if (found == 0 || m_directory.exists(indexName))
            return {};
        m_context.logMsg(LogSeverity::Warning,
            QStringLiteral("No % in %: its bouquets are the % user bouquet files there"),
            {indexName, QDir::toNativeSeparators(m_directory.directory()), QString::number(found)});
        return (m_section == Section::Radio ? "#NAME User - bouquets (Radio)\n" : "#NAME User - bouquets (TV)\n")
            + index;
    }

    void readIndex(QByteArrayView index, const QString &indexName)
    {
        // Enigma 2 index lines are kept as read; Enigma 1 ones are written the program's way.
        const bool keepLines = !m_versionTwo;
        std::vector<PendingBouquet> pending;
        QList<QByteArray> kept;
        QByteArray nameLine;
        QList<QByteArray> missingFiles;
        QSet<QString> loaded;
        qint32 listed = 0;

        const std::vector<QByteArrayView> lines = indexLines(index);
        for (size_t i = 0; i < lines.size(); ++i) {
            const QByteArrayView line = lines[i];
            if (i == 0 && line.startsWith("#NAME")) {
                if (keepLines)
                    nameLine = line.toByteArray();
                continue;
            }
            const QByteArrayView trimmed = text::trimmed(line);
            const QByteArray name = startsWithNoCase(trimmed, "#service") ? bouquetFileName(trimmed) : QByteArray();
            QByteArray description;
            if (!name.isEmpty() && i + 1 < lines.size() && lines[i + 1].startsWith("#DESCRIPTION"))
                description = lines[++i].toByteArray();
            if (name.isEmpty()) {
                // Markers, their descriptions, and any other line stay where they stood.
                if (keepLines && !trimmed.isEmpty())
                    kept.append(line.toByteArray());
                continue;
            }
            const qint32 bouquetNumber = listed++;
            const auto keepLine = [&] {
                if (!keepLines)
                    return;
                kept.append(line.toByteArray());
                if (!description.isEmpty())
                    kept.append(description);
            };
            const QString fileName = QString::fromUtf8(name);
            if (!setfiles::isBareFileName(fileName)) {
                m_context.logMsg(
                    LogSeverity::Warning, QStringLiteral("Unsafe file name in % skipped: %"), {indexName, fileName});
                keepLine();
                continue;
            }
            if (setfiles::isSetFile(fileName)) {
                // Read as a bouquet, such a file would be written over by a save.
                m_context.logMsg(LogSeverity::Warning,
                    QStringLiteral("File of the set named as user bouquet in % skipped: %"), {indexName, fileName});
                keepLine();
                continue;
            }
            if (!m_directory.exists(fileName)) {
                warnUnreadable(m_context, m_directory, fileName, indexName);
                if (keepLines)
                    missingFiles.append(name.toLower());
                keepLine();
                continue;
            }
            const QString path = m_directory.path(fileName);
            const QString onDisk = QFileInfo(path).fileName();
            const QString key = onDisk.toLower();
            if (loaded.contains(key) || isTreeBouquet(m_set, onDisk)) {
                // Loading it twice would give two bouquets that the save writes into one file.
                m_context.logMsg(LogSeverity::Warning, QStringLiteral("Duplicate user bouquet in % loaded once: %"),
                    {indexName, fileName});
                keepLine();
                continue;
            }
            QString error;
            std::optional<QByteArray> content = setfiles::read(path, &error);
            if (!content) {
                warnUnreadable(m_context, m_directory, fileName, indexName, error);
                keepLine();
                continue;
            }
            loaded.insert(key);
            PendingBouquet bouquet {path, name, bouquetNumber, std::move(*content), {}};
            if (keepLines) {
                bouquet.index.before = std::move(kept);
                kept.clear();
                bouquet.index.line = line.toByteArray();
                bouquet.index.description = description;
            }
            pending.push_back(std::move(bouquet));
        }
        m_set.keepIndexLines(m_sectionId, std::move(nameLine), std::move(kept), std::move(missingFiles));

        for (PendingBouquet &bouquet : pending)
            readBouquet(bouquet);
    }

    static std::vector<QByteArrayView> indexLines(QByteArrayView index)
    {
        std::vector<QByteArrayView> lines;
        LineReader reader(index);
        while (const auto line = reader.next())
            lines.push_back(*line);
        return lines;
    }

    // The bouquet file an index line names, empty for markers and other lines.
    QByteArray bouquetFileName(QByteArrayView line)
    {
        QByteArrayView name;
        if (m_versionTwo) {
            const QByteArrayView ending
                = m_section == Section::Radio ? QByteArrayView(".radio") : QByteArrayView(".tv");
            if (!endsWithNoCase(line, ending))
                return {};
            // The line holds the receiver path; a line without one (written
            // with no path set) ends in the reference's last field.
            qsizetype cut = line.lastIndexOf('/');
            if (cut < 0)
                cut = line.lastIndexOf(':');
            name = text::trimmed(line.sliced(cut + 1));
        } else {
            // The entry follows the ten reference fields. Enigma 2 may add a
            // display name after one more ":", which is no part of the file
            // name, so the text after the last ":" is not the entry then.
            const QByteArrayView reference = referenceText(line);
            QByteArrayView entry;
            if (const qsizetype start = afterColons(reference, ReferenceFieldCount); start >= 0) {
                entry = reference.sliced(start);
            } else {
                const qsizetype colon = reference.lastIndexOf(':');
                if (colon < 0)
                    return {};
                entry = reference.sliced(colon + 1);
            }
            const qsizetype open = entry.indexOf('"');
            if (open < 0) {
                name = text::trimmed(upToColon(entry));
            } else {
                const qsizetype close = entry.indexOf('"', open + 1);
                if (close < 0) {
                    // No closing quote: the name runs to the end, and the
                    // line is no pattern for the lines the save writes.
                    name = text::trimmed(entry.sliced(open + 1));
                } else {
                    name = entry.sliced(open + 1, close - open - 1);
                    if (m_set.info().indexEntryPrefix.isEmpty()) {
                        m_set.changeInfo([&](SetInfo &info) {
                            info.indexEntryPrefix = entry.first(open + 1).toByteArray();
                            info.indexEntrySuffix = upToColon(entry.sliced(close)).toByteArray();
                        });
                    }
                }
            }
        }
        return name.toByteArray();
    }

    void readBouquet(PendingBouquet &bouquet)
    {
        const QByteArray &fileName = bouquet.fileName;
        LineReader reader(bouquet.content);
        std::optional<QByteArrayView> first = reader.next();

        BouquetNode node;
        node.data.fileName = QString::fromUtf8(fileName);
        if (first && first->startsWith("#NAME")) {
            node.caption = QString::fromUtf8(first->size() > 6 ? first->sliced(6) : QByteArrayView());
            first.reset();
        } else {
            // A file without its name line is named after the file; its first
            // line is an entry like the others.
            node.caption = node.data.fileName;
        }
        node.data.number = bouquet.bouquetNumber;
        node.data.locked = takeLock(fileName, node.data);
        node.index = std::move(bouquet.index);
        m_set.changeInfo(
            [&](SetInfo &info) { setfiles::noteLineEnd(info.lineEnds, node.data.fileName, bouquet.content); });
        m_firstOfKey.clear();

        std::vector<QByteArrayView> &kept = m_kept;
        kept.clear();
        m_otherLines.clear();
        // Enigma 2 files keep the lines the program has no meaning for;
        // Enigma 1 ones are written the program's way.
        const bool keepOtherLines = !m_versionTwo;
        // Whether the last kept line is an entry that may still take its description.
        bool describable = false;
        // "#SERVICE" counts only as a word of its own: text glued to it
        // ("#SERVICE8888…") is no entry, and a save would write it apart.
        for (std::optional<QByteArrayView> line = first ? first : reader.next(); line; line = reader.next()) {
            const bool service = beginsWith(*line, "#SERVICE")
                && (line->size() == 8 || line->at(8) == ':' || line->at(8) == ' ' || line->at(8) == '\t');
            if (service || (beginsWith(*line, "#DESCRIPTION") && (describable || !keepOtherLines))) {
                kept.push_back(*line);
                describable = service;
            } else if (keepOtherLines) {
                // A description no entry takes is such a line too.
                m_otherLines.emplace_back(kept.size(), *line);
            }
        }
        size_t otherTaken = 0;
        // The other lines up to kept line `upTo`, for the entry read from it.
        const auto otherLinesUpTo = [this, &otherTaken](size_t upTo) {
            QList<QByteArray> lines;
            for (; otherTaken < m_otherLines.size() && m_otherLines[otherTaken].first <= upTo; ++otherTaken)
                lines.append(m_otherLines[otherTaken].second.toByteArray());
            return lines;
        };
        const QString label = QDir::toNativeSeparators(bouquet.path);
        // Room for every entry at once: growing costs more than the entries.
        m_firstOfKey.reserve(kept.size(), keysOf(node));
        node.entries.reserve(kept.size());
        // The lines are split a little ahead of their reading, so that the
        // services of the entries ahead can be fetched into the cache while
        // one is read: the services lie anywhere in memory, and waiting for
        // each in turn costs more than all the splitting. Each fetch needs
        // what the one before brought: the index slot gives the record, the
        // record gives its name.
        constexpr size_t SlotsAhead = 16;
        constexpr size_t RecordsAhead = 8;
        constexpr size_t NamesAhead = 4;
        const auto split = [this](size_t i) -> SplitLine & { return m_split[i % m_split.size()]; };
        // Made inline: it runs for every entry, and a call costs much of what it does.
        const auto splitAhead = [this, &kept, &split](size_t i) KESTROW_ALWAYS_INLINE {
            SplitLine &line = split(i);
            line.likely = nullptr;
            bool serviceStart = false;
            line.plain
                = beginsWith(kept[i], "#SERVICE") && plainEntryFields(kept[i], line.fields, line.values, serviceStart);
            line.plainService = line.plain && serviceStart;
            if (line.plain) {
                line.keyHash = ServiceTable::keyHash({line.values[4], line.values[7], line.values[5], line.values[6],
                    m_versionTwo ? numbers::parseTypeField(line.fields[3]) : line.values[3]});
            }
        };
        const ServiceTable &services = m_set.services();
        for (size_t i = 0; i < std::min(SlotsAhead, kept.size()); ++i)
            splitAhead(i);
        for (size_t i = 0; i < kept.size(); ++i) {
            if (i + SlotsAhead < kept.size()) {
                splitAhead(i + SlotsAhead);
                if (split(i + SlotsAhead).plain)
                    services.prefetchKey(split(i + SlotsAhead).keyHash);
            }
            if (i + RecordsAhead < kept.size() && split(i + RecordsAhead).plain) {
                SplitLine &ahead = split(i + RecordsAhead);
                ahead.likely = services.likelyRecord(ahead.keyHash);
                if (ahead.likely) {
                    for (size_t offset = 0; offset < sizeof(Service); offset += 64)
                        KESTROW_PREFETCH(reinterpret_cast<const char *>(ahead.likely) + offset);
                }
            }
            if (i + NamesAhead < kept.size() && split(i + NamesAhead).likely)
                KESTROW_PREFETCH(split(i + NamesAhead).likely->name().constData());
            if (!beginsWith(kept[i], "#SERVICE"))
                continue;
            std::optional<QByteArrayView> description;
            bool emptyDescriptionLine = false;
            if (i + 1 < kept.size() && beginsWith(kept[i + 1], "#DESCRIPTION")) {
                const QByteArrayView text = descriptionText(kept[i + 1]);
                if (text.isEmpty())
                    emptyDescriptionLine = true;
                else
                    description = text;
            }
            const size_t entriesBefore = node.entries.size();
            readEntry(kept[i], split(i), description, emptyDescriptionLine, node, label);
            // The lines before a rejected entry wait for the next one. A line
            // between entries stays before the entry after it, so it moves and
            // goes with that entry; what stands before the first entry (a
            // "#SORT", a comment on the bouquet) stays at the file's head. A
            // line between an entry and its description comes after the
            // description.
            if (otherTaken < m_otherLines.size() && node.entries.size() > entriesBefore) {
                QList<QByteArray> lines = otherLinesUpTo(i);
                if (entriesBefore == 0)
                    node.headLines = std::move(lines);
                else if (!lines.isEmpty())
                    node.entries.back().setLinesBefore(lines);
            }
        }
        (node.entries.empty() ? node.headLines : node.tailLines).append(otherLinesUpTo(kept.size()));
        m_set.appendLoadedBouquet(m_sectionId, std::move(node));
    }

    void reject(const QString &message, const BouquetNode &node, QByteArrayView line)
    {
        m_context.logMsg(LogSeverity::Warning, message, {node.data.fileName});
        m_context.writeLog(LogSeverity::Warning, QStringLiteral("--data: ") + QString::fromUtf8(line));
        ++m_errors;
    }

    // Fills the fields of an entry the program does not interpret: it is
    // shown under its description (or the name its reference carries) and
    // written back as read.
    void keepAsRead(
        BouquetEntry &entry, EntryKind kind, QByteArrayView reference, const std::optional<QByteArrayView> &description)
    {
        entry.kind = kind;
        entry.shareTexts(m_textPool.texts(description.value_or(QByteArrayView()), reference));
        if (description) {
            entry.name = CleanServiceName(text::trimmed(*description));
        } else if (kind == EntryKind::SubBouquet) {
            entry.name = QString::fromUtf8(linkedFileName(reference));
        } else if (const QByteArrayView name = streamName(reference); !name.isEmpty()) {
            entry.name = CleanServiceName(name);
        } else {
            entry.name = CleanServiceName(reference);
        }
    }

    // A line that is not plain has its fields put in `split` here.
    void readEntry(QByteArrayView line, SplitLine &split, const std::optional<QByteArrayView> &description,
        bool emptyDescriptionLine, BouquetNode &node, const QString &label)
    {
        const QByteArrayView reference = split.plainService ? line.sliced(9) : referenceText(line);
        if (!split.plain && !carefulEntryFields(label, line, split.fields, split.values)) {
            ++m_errors;
            return;
        }
        const EntryFields &own = split.fields;
        // Made in place, as a bouquet has thousands of entries; a line
        // rejected below takes it out again.
        BouquetEntry &entry = node.entries.emplace_back();
        entry.emptyDescriptionLine = emptyDescriptionLine;

        // An alternatives entry stands for the first service its file lists:
        // its numbers are those of that service.
        QByteArray alternativesFile;
        const SplitLine *named = &split;
        // A plain service line passes all the checks for other entries.
        if (!split.plainService
            && !readOtherEntry(line, reference, own, description, node, label, entry, named, alternativesFile))
            return;
        const QByteArrayView *f = named->fields.data();
        const qint32 *values = named->values;
        entry.sid = values[4];
        entry.tsid = values[5];
        entry.onid = values[6];
        entry.dvbNamespace = values[7];

        // What follows the fields the writer puts itself; its path part says
        // whether the receiver plays the service from a URL.
        const QByteArrayView tail = alternativesFile.isEmpty()
            ? textAfterField(reference, own[ServiceFieldsWritten], ServiceFieldsWritten)
            : QByteArrayView();
        if (alternativesFile.isEmpty() && !m_versionTwo && is(f[2], "134")) {
            // An alternatives entry without the file that names its service
            // has no service: kept as read, and said like any entry without one.
            keepAsRead(entry, EntryKind::MissingService, reference, description);
            entry.wholeReferenceKept = true;
            entry.sid = entry.tsid = entry.onid = entry.dvbNamespace = 0;
            m_context.logMsg(LogSeverity::Warning, m_texts.withoutService, {node.data.fileName});
            m_context.writeLog(LogSeverity::Warning, QStringLiteral("-- data: ") + QString::fromUtf8(line));
            indexLast(node);
            return;
        }
        if (alternativesFile.isEmpty() && (!is(f[2], "0") || playsFromUrl(tail))) {
            // Flags the editor has no meaning for (hidden or numbered markers,
            // groups …), and services the receiver plays from a URL: kept as read.
            keepAsRead(entry, EntryKind::Stream, reference, description);
            entry.sid = entry.tsid = entry.onid = entry.dvbNamespace = 0;
            indexLast(node);
            return;
        }

        entry.serviceType = m_versionTwo ? numbers::parseTypeField(f[3]) : values[3];
        entry.shareTexts(m_textPool.texts(description.value_or(QByteArrayView()), tail));
        const ServiceKey key = entry.serviceKey();
        // A plain line's key was hashed when it was split; the alternative's is another.
        const quint64 hash = split.plain && alternativesFile.isEmpty() ? split.keyHash : ServiceTable::keyHash(key);
        const int first = m_firstOfKey.insertOrFind(key, hash, static_cast<int>(node.entries.size()) - 1, keysOf(node));
        if (!m_context.options().allowDuplicates) {
            // The receiver has the service twice in this bouquet, so the user
            // put it there: it stays. The rule against duplicates is for
            // what is added in the program.
            const BouquetEntry *existing = first >= 0 ? &node.entries[static_cast<size_t>(first)] : nullptr;
            if (existing && existing->refersToService()) {
                m_context.logMsg(LogSeverity::Warning, m_texts.duplicate, {node.data.fileName});
                m_context.writeLog(LogSeverity::Warning,
                    QStringLiteral("-- data: ") + QString::fromUtf8(line) + QStringLiteral(" (service: ")
                        + existing->name + QStringLiteral(", ") + QStringLiteral(" bouquet: ") + node.caption
                        + QStringLiteral(")"));
            }
        }
        const int serviceRow = m_set.services().findKey(key, hash);
        if (serviceRow < 0) {
            // Kept in place: a receiver can still tune it when it knows the
            // transponder. Said once per entry, and not counted as an error.
            m_context.logMsg(LogSeverity::Warning, m_texts.withoutService, {node.data.fileName});
            m_context.writeLog(LogSeverity::Warning, QStringLiteral("-- data: ") + QString::fromUtf8(line));
            entry.kind = EntryKind::MissingService;
            if (description) {
                entry.name = CleanServiceName(text::trimmed(*description));
            } else {
                // Shown by its reference, in the form a save gives it.
                ByteWriter written;
                appendServiceReference(written, entry, m_versionTwo);
                entry.name = QString::fromUtf8(written.take());
            }
        } else {
            const Service &service = m_set.services().at(serviceRow);
            entry.kind = description ? EntryKind::RenamedService : EntryKind::Service;
            entry.name = service.name();
            entry.serviceId = service.id;
        }

        if (!alternativesFile.isEmpty()) {
            Alternative link;
            link.bouquetName = node.caption;
            link.serviceType = entry.serviceType;
            link.sid = entry.sid;
            link.tsid = entry.tsid;
            link.onid = entry.onid;
            link.dvbNamespace = entry.dvbNamespace;
            link.fileName = alternativesFile;
            m_set.addAlternative(std::move(link));
        }
    }

    // The checks a line other than a plain service passes: streams,
    // sub-bouquets and markers are read here, lines that name no service
    // rejected (false for both), and an alternatives entry gets the service
    // it stands for in `named` and its file's name in `alternativesFile`.
    bool readOtherEntry(QByteArrayView line, QByteArrayView reference, const EntryFields &own,
        const std::optional<QByteArrayView> &description, BouquetNode &node, const QString &label, BouquetEntry &entry,
        const SplitLine *&named, QByteArray &alternativesFile)
    {
        // Streams (a reference type other than 1) and sub-bouquets go back
        // to the receiver as they came.
        if (!is(own[1], "1")) {
            keepAsRead(entry, EntryKind::Stream, reference, description);
            indexLast(node);
            return false;
        }
        if (is(own[2], "7")) {
            keepAsRead(entry, EntryKind::SubBouquet, reference, description);
            indexLast(node);
            return false;
        }
        if (!m_versionTwo && is(own[2], "134")) {
            if (!readAlternative(line, node, label, alternativesFile)) {
                ++m_errors;
                node.entries.pop_back();
                return false;
            }
            if (!alternativesFile.isEmpty())
                named = &m_alternative;
        }
        const EntryFields &f = named->fields;
        if (!is(f[1], "1")) {
            node.entries.pop_back();
            reject(m_texts.unsupportedSelf, node, line);
            return false;
        }
        if (is(f[2], "15")) {
            // Version 3 reads the type as hexadecimal, so only version 2 can name the bouquet list.
            const bool toBouquet = m_versionTwo && f[3].compare("fffffffd", Qt::CaseInsensitive) == 0;
            node.entries.pop_back();
            reject(toBouquet ? m_texts.referenceToBouquet : m_texts.unsupported, node, line);
            return false;
        }
        if (is(f[2], "64")) {
            const QByteArrayView inlined = inlineText(reference);
            // A marker without text is a spacer the user put there; it stays.
            const QByteArrayView markerText = description ? *description : inlined;
            entry.sid = named->values[4];
            entry.tsid = named->values[5];
            entry.onid = named->values[6];
            entry.dvbNamespace = named->values[7];
            entry.kind = EntryKind::Marker;
            entry.serviceType = 0;
            entry.name = CleanServiceName(text::trimmed(markerText));
            entry.shareTexts(m_textPool.texts(description.value_or(QByteArrayView()),
                textAfterField(reference, own[MarkerFieldsWritten], MarkerFieldsWritten)));
            indexLast(node);
            return false;
        }
        return true;
    }

    // Reads the file an Enigma 1 alternatives entry names ("…:134:…\"name\""),
    // whose second line is the service the entry stands for: its name then
    // comes in `file`, its fields in m_alternative. `file` stays empty for
    // an entry that names none or a file that is not there; false for one
    // to be rejected (what is wrong is logged).
    bool readAlternative(QByteArrayView line, const BouquetNode &node, const QString &label, QByteArray &file)
    {
        if (!line.contains('"') || SplitReference(line).size() <= 11)
            return true;
        const qsizetype open = line.indexOf('"');
        const qsizetype close = line.indexOf('"', open + 1);
        const QByteArrayView name = close > open ? line.sliced(open + 1, close - open - 1) : QByteArrayView();
        if (name.isEmpty())
            return true;
        const QString fileName = QString::fromUtf8(name);
        if (!setfiles::isBareFileName(fileName)) {
            m_context.logMsg(LogSeverity::Warning, QStringLiteral("Unsafe file name in % skipped: %"),
                {node.data.fileName, fileName});
            return false;
        }
        QString error;
        std::optional<QByteArray> content
            = m_directory.exists(fileName) ? setfiles::read(m_directory.path(fileName), &error) : std::nullopt;
        if (!content) {
            warnUnreadable(m_context, m_directory, fileName, node.data.fileName, error);
            return true;
        }
        m_alternativeContent = std::move(*content);
        LineReader altLines(m_alternativeContent);
        (void)altLines.next();
        const auto second = altLines.next();
        if (!second)
            return true;
        if (!carefulEntryFields(label, *second, m_alternative.fields, m_alternative.values))
            return false;
        file = name.toByteArray();
        return true;
    }

    // The careful way for the lines plainEntryFields leaves: SplitReference,
    // checked (and what is wrong logged) by validateFields.
    bool carefulEntryFields(
        const QString &label, QByteArrayView line, EntryFields &fields, qint32 (&values)[EntryFieldCount]) const
    {
        const ReferenceFields split = SplitReference(line);
        if (!validateFields(m_context, label, line, EntryPattern, split, values))
            return false;
        std::copy_n(split.cbegin(), EntryFieldCount, fields.begin());
        return true;
    }

    // Notes the key of the entry just made, in case it is the first of its key.
    void indexLast(const BouquetNode &node)
    {
        const int row = static_cast<int>(node.entries.size()) - 1;
        m_firstOfKey.insert(node.entries.back().serviceKey(), row, keysOf(node));
    }

    const Context &m_context;
    FileSet &m_set;
    const SetDirectory &m_directory;
    const Section m_section;
    const Section m_sectionId;
    const bool m_versionTwo;
    const SectionTexts m_texts;
    LockFinder<QByteArray> m_locks;
    EntryTextPool m_textPool;
    // The first entry of each service key in the bouquet being read.
    RowIndex<ServiceKey> m_firstOfKey;
    // The kept lines of the bouquet being read from the one being read on,
    // split: room for the line read and those ahead of it.
    std::array<SplitLine, 32> m_split;
    // The entry and description lines of the bouquet being read, kept from
    // one bouquet to the next so that their room is made once.
    std::vector<QByteArrayView> m_kept;
    // The other lines of that bouquet, each with the number of kept lines before it.
    std::vector<std::pair<size_t, QByteArrayView>> m_otherLines;
    // The service line of the alternatives file the entry being read names,
    // split (the fields point into the file's content).
    SplitLine m_alternative;
    QByteArray m_alternativeContent;
    int m_errors = 0;
};

// Whether a "#SERVICE" line of a kept file points to a further bouquet file.
bool pointsToFile(QByteArrayView reference)
{
    return reference.startsWith("1:7:") || reference.startsWith("1:134:");
}

// Alternatives links by bouquet caption and service key.
using AlternativesIndex = QHash<QString, QHash<ServiceKey, QByteArray>>;

AlternativesIndex alternativesIndex(const FileSet &set, const QString *onlyCaption)
{
    AlternativesIndex index;
    for (const Alternative &link : set.alternatives()) {
        if (onlyCaption && link.bouquetName != *onlyCaption)
            continue;
        QHash<ServiceKey, QByteArray> &links = index[link.bouquetName];
        const ServiceKey key {link.sid, link.dvbNamespace, link.tsid, link.onid, link.serviceType};
        if (!links.contains(key))
            links.insert(key, link.fileName);
    }
    return index;
}

// The line end a bouquet file is written with when the set did not read it
// (a bouquet made in the program): the one of the set's bouquet files (the
// first read), else CR LF as receivers write them.
QByteArray newBouquetLineEnd(const FileSet &set)
{
    for (const Section letter : {Section::Tv, Section::Radio}) {
        if (const BouquetSection *section = set.tree().section(letter)) {
            for (const BouquetNode &node : section->children) {
                if (const auto found = set.info().lineEnds.constFind(node.data.fileName);
                    found != set.info().lineEnds.cend())
                    return *found;
            }
        }
    }
    return "\r\n";
}

// The file of a bouquet, with the line end it was read with, else `newLineEnd`.
QByteArray bouquetContent(const FileSet &set, const BouquetNode &node, const AlternativesIndex &alternatives,
    int &markerCounter, const QByteArray &newLineEnd)
{
    const QByteArray lineEnd = set.info().lineEnds.value(node.data.fileName, newLineEnd);
    // Lines whose text ends in a carriage return need one more with a line
    // feed alone: the file is made so and mended at the end (rarely needed).
    const bool lineFeeds = lineEnd == "\n";
    const QByteArrayView end = lineFeeds ? QByteArrayView("\n") : QByteArrayView("\r\n");
    const bool versionTwo = set.info().version == 2;
    const QByteArrayView serviceWord = versionTwo ? "#SERVICE: " : "#SERVICE ";
    const QByteArrayView descriptionWord = versionTwo ? "#DESCRIPTION: " : "#DESCRIPTION ";
    const auto links = versionTwo ? alternatives.cend() : alternatives.constFind(node.caption);

    ByteWriter out(static_cast<qsizetype>(node.entries.size()) * 48 + 64 + ReferenceRoom);
    out += "#NAME ";
    out += node.caption.toUtf8();
    out += end;
    // Whether the last line written is an entry without its description.
    bool describable = false;
    const auto appendLines = [&out, &describable, end](const QList<QByteArray> &lines) {
        for (const QByteArray &line : lines) {
            // A description no entry took, kept as read, would be read as the
            // description of the entry it now follows (one that lost its own
            // or moved before it): it goes instead.
            if (describable && beginsWith(line, "#DESCRIPTION"))
                continue;
            out += line;
            out += end;
        }
    };
    appendLines(node.headLines);
    for (const BouquetEntry &entry : node.entries) {
        appendLines(entry.linesBefore());
        QByteArray description = entry.description();
        out += serviceWord;
        if (entry.kind == EntryKind::Marker) {
            out += "1:64:";
            numbers::appendHex(out, ++markerCounter, 1, true);
            out += ':';
            out += entry.keptText().isEmpty() ? MarkerTail : QByteArrayView(entry.keptText());
            // A marker lives by its text; never let it go out without the one it has.
            if (description.isEmpty() && !entry.name.isEmpty() && markerTailText(entry.keptText()).isEmpty())
                description = entry.name.toUtf8();
        } else if (entry.kind == EntryKind::Stream || entry.kind == EntryKind::SubBouquet || entry.wholeReferenceKept) {
            out += entry.keptText();
        } else {
            const QByteArray *link = nullptr;
            if (links != alternatives.cend()) {
                const auto found = links->constFind(entry.serviceKey());
                if (found != links->cend())
                    link = &*found;
            }
            if (link) {
                out += "1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"";
                out += *link;
                out += "\" ORDER BY bouquet";
            } else {
                appendServiceReference(out, entry, versionTwo);
            }
        }
        out += end;
        describable = description.isEmpty() && !entry.emptyDescriptionLine;
        if (!describable) {
            out += descriptionWord;
            out += description;
            out += end;
        }
    }
    appendLines(node.tailLines);
    return lineFeeds ? setfiles::withLineEnd(out.take(), end) : out.take();
}

} // namespace

namespace {

const LinkedBouquetFile *linkedFile(const FileSet &set, QByteArrayView fileName)
{
    const QString name = QString::fromUtf8(fileName);
    for (const LinkedBouquetFile &file : set.linkedBouquetFiles()) {
        if (file.fileName.compare(name, Qt::CaseInsensitive) == 0)
            return &file;
    }
    return nullptr;
}

// The numbers of the fields after "#SERVICE", the reference type and the
// flags (the service type and the four numbers of the key); false when one
// is missing or no hexadecimal number.
bool keyNumbers(const ReferenceFields &fields, qint32 (&values)[EntryFieldCount])
{
    if (fields.size() < static_cast<qsizetype>(EntryFieldCount))
        return false;
    for (size_t i = 3; i < EntryFieldCount; ++i) {
        const std::optional<qint32> value = numbers::parseHex(fields.at(static_cast<qsizetype>(i)));
        if (!value)
            return false;
        values[i] = *value;
    }
    return true;
}

// An entry of a sub-bouquet file as the details list shows it.
BouquetEntry entryToShow(const FileSet &set, QByteArrayView line, const std::optional<QByteArrayView> &description)
{
    BouquetEntry entry;
    const QByteArrayView reference = referenceText(line);
    if (description)
        entry.setDescription(description->toByteArray());
    const auto keptAsRead = [&](EntryKind kind, const QString &name) {
        entry.kind = kind;
        entry.setKeptText(reference.toByteArray());
        entry.name = description ? CleanServiceName(text::trimmed(*description)) : name;
        return entry;
    };
    const auto stream = [&] {
        const QByteArrayView name = streamName(reference);
        return keptAsRead(EntryKind::Stream, CleanServiceName(name.isEmpty() ? reference : name));
    };
    ReferenceFields fields = SplitReference(line);
    qint32 values[EntryFieldCount] = {};
    if (!keyNumbers(fields, values) || !is(fields.at(1), "1"))
        return stream();
    if (is(fields.at(2), "7")) {
        const QByteArray fileName = linkedFileName(reference);
        const LinkedBouquetFile *file = linkedFile(set, fileName);
        return keptAsRead(EntryKind::SubBouquet, file ? file->caption : QString::fromUtf8(fileName));
    }
    if (is(fields.at(2), "64")) {
        entry.kind = EntryKind::Marker;
        entry.name = CleanServiceName(text::trimmed(description ? *description : inlineText(reference)));
        return entry;
    }
    const bool versionTwo = set.info().version == 2;
    if (!versionTwo && is(fields.at(2), "134")) {
        // An alternatives entry stands for the first service its file lists.
        const LinkedBouquetFile *file = linkedFile(set, linkedFileName(reference));
        std::optional<QByteArrayView> listed;
        if (file) {
            LineReader lines(file->content);
            (void)lines.next();
            listed = lines.next();
        }
        if (listed)
            fields = SplitReference(*listed);
        if (!listed || !keyNumbers(fields, values)) {
            entry.wholeReferenceKept = true;
            return keptAsRead(EntryKind::MissingService, CleanServiceName(reference));
        }
    } else if (!is(fields.at(2), "0") || playsFromUrl(textAfterColons(reference, ServiceFieldsWritten))) {
        return stream();
    }
    entry.sid = values[4];
    entry.tsid = values[5];
    entry.onid = values[6];
    entry.dvbNamespace = values[7];
    entry.serviceType = versionTwo ? numbers::parseTypeField(fields.at(3)) : values[3];
    const int row = set.services().findKey(entry.serviceKey());
    if (row < 0) {
        entry.kind = EntryKind::MissingService;
        entry.name = description ? CleanServiceName(text::trimmed(*description)) : CleanServiceName(reference);
        return entry;
    }
    const Service &service = set.services().at(row);
    entry.kind = description ? EntryKind::RenamedService : EntryKind::Service;
    entry.name = service.name();
    entry.serviceId = service.id;
    return entry;
}

} // namespace

ReadResult UserBouquets::read(const Context &context, FileSet &set, const SetDirectory &directory, Section section)
{
    SectionReader reader(context, set, directory, section == Section::Radio ? Section::Radio : Section::Tv);
    return ReadResult(reader.run());
}

void UserBouquets::readLinkedFiles(const Context &context, FileSet &set, const SetDirectory &directory)
{
    // Each file with the file that names it.
    std::deque<std::pair<QByteArray, QString>> wanted;
    for (const Section letter : {Section::Tv, Section::Radio}) {
        for (const BouquetNode &node : set.tree().section(letter)->children) {
            for (const BouquetEntry &entry : node.entries) {
                if (entry.kind == EntryKind::SubBouquet)
                    wanted.emplace_back(linkedFileName(entry.keptText()), node.data.fileName);
            }
        }
    }
    for (const Alternative &link : set.alternatives())
        wanted.emplace_back(link.fileName, QDir::toNativeSeparators(directory.directory()));

    QSet<QString> seen;
    QHash<QString, QString> captions;
    while (!wanted.empty()) {
        const QString fileName = QString::fromUtf8(wanted.front().first);
        const QString namedIn = std::move(wanted.front().second);
        wanted.pop_front();
        if (fileName.isEmpty() || seen.contains(fileName.toLower()))
            continue;
        seen.insert(fileName.toLower());
        if (!setfiles::isBareFileName(fileName) || setfiles::isSetFile(fileName)) {
            context.logMsg(LogSeverity::Warning, QStringLiteral("Unsafe file name in % skipped: %"),
                {QDir::toNativeSeparators(directory.directory()), fileName});
            continue;
        }
        if (isTreeBouquet(set, fileName))
            continue;
        QString error;
        const std::optional<QByteArray> content
            = directory.exists(fileName) ? setfiles::read(directory.path(fileName), &error) : std::nullopt;
        if (!content) {
            warnUnreadable(context, directory, fileName, namedIn, error);
            continue;
        }
        LinkedBouquetFile file {fileName, fileName, *content};
        LineReader lines(file.content);
        if (const auto first = lines.next(); first && first->startsWith("#NAME"))
            file.caption = QString::fromUtf8(first->size() > 6 ? first->sliced(6) : QByteArrayView());
        while (const auto line = lines.next()) {
            if (line->startsWith("#SERVICE") && pointsToFile(referenceText(*line)))
                wanted.emplace_back(linkedFileName(referenceText(*line)), fileName);
        }
        captions.insert(fileName, file.caption);
        set.addLinkedBouquetFile(std::move(file));
    }

    // A sub-bouquet without a description is shown under the name its file gives it.
    std::vector<std::pair<BouquetId, BouquetEntry>> named;
    for (const Section section : {Section::Tv, Section::Radio}) {
        for (const BouquetNode &node : set.tree().section(section)->children) {
            for (const BouquetEntry &entry : node.entries) {
                if (entry.kind != EntryKind::SubBouquet || !entry.description().isEmpty())
                    continue;
                const auto caption = captions.constFind(QString::fromUtf8(linkedFileName(entry.keptText())));
                if (caption == captions.cend())
                    continue;
                named.emplace_back(node.id, entry);
                named.back().second.name = *caption;
            }
        }
    }
    for (const auto &[bouquet, entry] : named)
        set.changeEntry(bouquet, entry);

    // User bouquet files that neither an index nor a bouquet names are no
    // part of the set: the save leaves them alone, and the log lists them.
    if (set.info().version == 2)
        return;
    for (const Section letter : {Section::Tv, Section::Radio}) {
        for (const BouquetNode &node : set.tree().section(letter)->children)
            seen.insert(node.data.fileName.toLower());
    }
    for (const QString &fileName : directory.fileNames()) {
        const bool radio = isUserBouquetFileName(fileName, QStringLiteral(".radio"));
        if ((!radio && !isUserBouquetFileName(fileName, QStringLiteral(".tv"))) || seen.contains(fileName.toLower()))
            continue;
        context.logMsg(LogSeverity::Info, QStringLiteral("User bouquet file % is not named in % and was left alone"),
            {fileName, radio ? set.info().radioIndexFileName : set.info().tvIndexFileName});
    }
}

QByteArray UserBouquets::writeBouquet(const FileSet &set, const BouquetNode &node, int &markerCounter)
{
    return bouquetContent(set, node, alternativesIndex(set, &node.caption), markerCounter, newBouquetLineEnd(set));
}

QList<QByteArray> UserBouquets::writeBouquets(const FileSet &set, Section section, int &markerCounter)
{
    QList<QByteArray> files;
    (void)writeBouquets(set, section, markerCounter, [&files](const BouquetNode &, const QByteArray &content) {
        files.append(content);
        return true;
    });
    return files;
}

bool UserBouquets::writeBouquets(const FileSet &set, Section section, int &markerCounter,
    const std::function<bool(const BouquetNode &, const QByteArray &)> &take)
{
    const BouquetSection *owner = set.tree().section(section);
    if (!owner)
        return true;
    const AlternativesIndex alternatives = alternativesIndex(set, nullptr);
    const QByteArray newLineEnd = newBouquetLineEnd(set);
    for (const BouquetNode &node : owner->children) {
        if (!take(node, bouquetContent(set, node, alternatives, markerCounter, newLineEnd)))
            return false;
    }
    return true;
}

QByteArray UserBouquets::writeIndex(const FileSet &set, const ProgramOptions &options, Section section)
{
    const BouquetSection *owner = set.tree().section(section);
    const bool versionTwo = set.info().version == 2;
    const bool keptLines = !versionTwo && owner;
    QByteArray out;
    if (keptLines && !owner->indexName.isEmpty())
        out = owner->indexName + '\n';
    else
        out = section == Section::Radio ? "#NAME User - bouquets (Radio)\n" : "#NAME User - bouquets (TV)\n";
    // Made with line feeds, then given the line end the index was read with.
    const QByteArray lineEnd = set.info().lineEnds.value(
        section == Section::Radio ? set.info().radioIndexFileName : set.info().tvIndexFileName, "\r\n");
    if (!owner)
        return setfiles::withLineEnd(out, lineEnd);
    QByteArray path = options.userBouquetsPath.toUtf8();
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    // A kept line that named a missing file goes when a bouquet of the set is
    // now written under that name (a section's default bouquet): it would make
    // that bouquet appear in this list too.
    QList<QByteArray> nowWritten;
    for (const QByteArray &missing : owner->indexMissingFiles) {
        for (const Section letter : {Section::Tv, Section::Radio}) {
            if (const BouquetSection *other = set.tree().section(letter)) {
                for (const BouquetNode &node : other->children) {
                    if (node.data.fileName.toUtf8().toLower() == missing)
                        nowWritten.append(missing);
                }
            }
        }
    }
    const auto appendLines = [&out, &nowWritten](const QList<QByteArray> &lines) {
        for (const QByteArray &line : lines) {
            if (!nowWritten.isEmpty() && line.startsWith("#SERVICE")
                && nowWritten.contains(linkedFileName(referenceText(line)).toLower()))
                continue;
            out += line;
            out += '\n';
        }
    };
    for (const BouquetNode &node : owner->children) {
        const QByteArray fileName = node.data.fileName.toUtf8();
        if (versionTwo) {
            const QList<QByteArray> parts = fileName.split('.');
            out += "#SERVICE: 4097:7:0:";
            out += parts.value(1);
            out += ":0:0:0:0:0:0:";
            out += path + fileName;
            out += "\n#TYPE 16385\n";
            out += path + fileName;
            out += '\n';
            continue;
        }
        appendLines(node.index.before);
        // The line as the receiver wrote it keeps its flags (radio, hidden).
        if (!node.index.line.isEmpty() && linkedFileName(referenceText(node.index.line)) == fileName) {
            out += node.index.line;
            out += '\n';
            if (!node.index.description.isEmpty()) {
                out += node.index.description;
                out += '\n';
            }
            continue;
        }
        out += "#SERVICE: 1:7:1:0:0:0:0:0:0:0:";
        if (set.info().indexEntryPrefix.isEmpty())
            out += fileName;
        else
            out += set.info().indexEntryPrefix + fileName + set.info().indexEntrySuffix;
        out += '\n';
    }
    if (keptLines)
        appendLines(owner->indexTrailer);
    return setfiles::withLineEnd(out, lineEnd);
}

BouquetNode UserBouquets::subBouquet(const FileSet &set, const QString &fileName)
{
    BouquetNode node;
    node.caption = fileName;
    node.data.fileName = fileName;
    const LinkedBouquetFile *file = linkedFile(set, fileName.toUtf8());
    if (!file)
        return node;
    node.caption = file->caption;
    node.data.fileName = file->fileName;
    std::vector<QByteArrayView> lines;
    LineReader reader(file->content);
    while (const auto line = reader.next())
        lines.push_back(*line);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        // "#SERVICE" counts only as a word of its own, as when a bouquet is read.
        if (!beginsWith(line, "#SERVICE")
            || (line.size() > 8 && line.at(8) != ':' && line.at(8) != ' ' && line.at(8) != '\t'))
            continue;
        std::optional<QByteArrayView> description;
        if (i + 1 < lines.size() && beginsWith(lines[i + 1], "#DESCRIPTION")) {
            if (const QByteArrayView text = descriptionText(lines[i + 1]); !text.isEmpty())
                description = text;
        }
        node.entries.push_back(entryToShow(set, line, description));
    }
    return node;
}

} // namespace kestrow
