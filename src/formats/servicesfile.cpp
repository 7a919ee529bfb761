#include "formats/servicesfile.h"

#include "core/bytewriter.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/programlog.h"
#include "core/reference.h"
#include "core/text.h"
#include "core/transpondertable.h"
#include "formats/fieldvalidation.h"
#include "formats/lamedb5writer.h"
#include "formats/linereader.h"
#include "formats/setfiles.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

namespace kestrow {

namespace {

// The cache entries the editor shows, in the order the writer puts them.
constexpr std::array<QByteArrayView, 7> cacheTags {"c:00", "c:01", "c:02", "c:03", "c:04", "c:07", "c:08"};

// The most the fixed fields of a service's key line take, with its line end,
// and those of its cache line with the line ends around it.
constexpr qsizetype KeyLineRoom = 4 * (ByteWriter::MaxHex + 1) + 2 * (ByteWriter::MaxDecimal + 1) + 1;
constexpr qsizetype CacheLineRoom
    = 1 + 3 + ByteWriter::MaxHex + static_cast<qsizetype>(cacheTags.size()) * (4 + ByteWriter::MaxHex + 1) + 1 + 2 + 1;

// The values of the shown cache entries, in the order of cacheTags.
std::array<qint32, 7> cacheValues(const Service &s)
{
    return {s.videoPid, s.audioPid, s.teletextPid, s.pcrPid, s.ac3Pid, s.ac3Delay(), s.pcmDelay()};
}

bool isWholeLine(QByteArrayView data, qsizetype at, qsizetype size)
{
    const qsizetype end = at + size;
    const bool startsLine = at == 0 || data.at(at - 1) == '\n';
    const bool endsLine = end == data.size() || data.at(end) == '\n'
        || (data.at(end) == '\r' && (end + 1 == data.size() || data.at(end + 1) == '\n'));
    return startsLine && endsLine;
}

// Position of the first whole line equal to `word` at or after `from`, or -1.
qsizetype findLine(QByteArrayView data, QByteArrayView word, qsizetype from)
{
    while (from < data.size()) {
        const qsizetype at = data.indexOf(word, from);
        if (at < 0)
            return -1;
        if (isWholeLine(data, at, word.size()))
            return at;
        from = at + 1;
    }
    return -1;
}

// Position of the last whole line equal to `word`, when it is at or after `from`; else -1.
qsizetype findLastLine(QByteArrayView data, QByteArrayView word, qsizetype from)
{
    qsizetype before = data.size();
    while (before >= from) {
        const qsizetype at = data.lastIndexOf(word, before);
        if (at < from)
            return -1;
        if (isWholeLine(data, at, word.size()))
            return at;
        before = at - 1;
    }
    return -1;
}

bool sectionsInOrder(QByteArrayView data)
{
    static const QByteArrayView steps[] = {"transponders", "end", "services"};
    qsizetype from = 0;
    for (const QByteArrayView step : steps) {
        const qsizetype at = findLine(data, step, from);
        if (at < 0)
            return false;
        from = at + step.size();
    }
    // The services' end line is near the end of the file: looked for from
    // there, the whole services section is not searched.
    return findLastLine(data, "end", from) >= 0;
}

QByteArrayView firstLine(QByteArrayView data)
{
    LineReader lines(data);
    return lines.next().value_or(QByteArrayView());
}

// Whether the line ends a section. Checked for every block of the file: no
// length of a literal is worked out each time.
bool isEndLine(QByteArrayView line)
{
    return line.size() == 3 && line[0] == 'e' && line[1] == 'n' && line[2] == 'd';
}

// Whether an entry tag (cache "c:NN", CAID "C:", flags "f:") begins here.
bool isEntryTag(QByteArrayView text)
{
    return text.size() >= 2 && text[1] == ':' && (text[0] == 'f' || text[0] == 'C' || text[0] == 'c');
}

// Position of the next ',' at or after `from`, or the size when none.
qsizetype nextComma(QByteArrayView text, qsizetype from)
{
    const char *const data = text.data();
    while (from < text.size() && data[from] != ',')
        ++from;
    return from;
}

// Reads the provider line into package, cache values and flags. Entries
// the editor has no field for (other cache numbers, CAIDs) are kept in
// otherCache. The package ends at the first "," that starts an entry,
// so CAID lists and cache numbers beyond 08 never end up in the name.
// Where the first "p:" stands (-1 when none) and whether an entry tag
// ("f:", "c:", "C:") stands anywhere, in one pass over the line.
struct ProviderTags
{
    qsizetype package = -1;
    bool entries = false;
};

ProviderTags findProviderTags(QByteArrayView line)
{
    // Tags count only where an entry begins: at the start and after a ",".
    // A tag inside an entry ("c:03p:x") is part of that entry's text.
    ProviderTags tags;
    const char *const data = line.data();
    const qsizetype size = line.size();
    for (qsizetype start = 0; start + 1 < size;) {
        if (data[start + 1] == ':') {
            const char tag = data[start];
            if (tag == 'p' && tags.package < 0)
                tags.package = start;
            else if (tag == 'f' || tag == 'c' || tag == 'C')
                tags.entries = true;
        }
        qsizetype next = start + 1;
        while (next < size && data[next] != ',')
            ++next;
        start = next + 1;
    }
    return tags;
}

// The value of four hexadecimal digits, or -1 when any of them is none.
int fourHexDigits(const char *at)
{
    const int digits[4]
        = {numbers::hexDigit(at[0]), numbers::hexDigit(at[1]), numbers::hexDigit(at[2]), numbers::hexDigit(at[3])};
    if ((digits[0] | digits[1] | digits[2] | digits[3]) < 0)
        return -1;
    return digits[0] << 12 | digits[1] << 8 | digits[2] << 4 | digits[3];
}

// Where the value of a shown cache entry "c:NN" goes, or nullptr. The
// delays are rare: they go with what services share.
qint32 *cacheField(QByteArrayView entry, Service &service, ServiceShared &shared)
{
    if (entry.size() < 5 || entry.at(2) != '0')
        return nullptr;
    switch (entry.at(3)) {
    case '0': return &service.videoPid;
    case '1': return &service.audioPid;
    case '2': return &service.teletextPid;
    case '3': return &service.pcrPid;
    case '4': return &service.ac3Pid;
    case '7': return &shared.c07BSDelay;
    case '8': return &shared.c08PCMDelay;
    default: return nullptr;
    }
}

using OtherEntries = QVarLengthArray<char, 256>;

void readProviderLine(const Context &context, Service &service, ServiceShared &shared, QByteArrayView line,
    QByteArrayView &package, OtherEntries &other)
{
    // Nearly every line starts with its package: then it is the first tag.
    const bool startsWithPackage = line.size() >= 2 && line[0] == 'p' && line[1] == ':';
    const ProviderTags tags = startsWithPackage ? ProviderTags {0, false} : findProviderTags(line);
    const qsizetype pTag = tags.package;
    const bool hasEntries = tags.entries;
    QByteArrayView entries;
    if (pTag == 0 || !hasEntries) {
        if (line.size() >= 2 && (line.at(0) == 'p' || line.at(0) == 'P') && line.at(1) == ':') {
            qsizetype end = nextComma(line, 2);
            while (end < line.size() && !isEntryTag(line.sliced(end + 1)))
                end = nextComma(line, end + 1);
            if (end < line.size()) {
                package = line.sliced(2, end - 2);
                entries = line.sliced(end + 1);
            } else {
                package = line.sliced(2);
            }
        } else {
            package = line;
            return;
        }
    } else if (pTag > 0) {
        package = line.sliced(pTag + 2);
        entries = line.first(pTag - 1);
    } else {
        // A provider line without a package: the entries are read, the package
        // stays empty rather than taking entry text as a name.
        context.logMsg(
            LogSeverity::Error, QStringLiteral("Error reading service % with package line:"), {service.name()});
        context.writeLog(LogSeverity::Error, QStringLiteral("-- ") + QString::fromUtf8(line));
        entries = line;
    }

    const char *at = entries.data();
    const char *const end = at + entries.size();
    for (bool last = false; !last;) {
        const char *const begin = at;
        // Nearly every entry is "f:" or a shown "c:NN" with a plain hexadecimal
        // value: the value is read on the way to the entry's end.
        qint32 *field = nullptr;
        if (end - begin > 2 && begin[1] == ':') {
            if (begin[0] == 'f') {
                field = &service.flags;
                at = begin + 2;
            } else if (begin[0] == 'c') {
                if (qint32 *cached = cacheField(QByteArrayView(begin, end), service, shared)) {
                    field = cached;
                    at = begin + 4;
                }
            }
        }
        std::optional<qint32> value;
        if (field && end - at >= 4 && (end - at == 4 || at[4] == ',')) {
            // Cache values are mostly four digits: read at once.
            if (const int four = fourHexDigits(at); four >= 0) {
                value = four;
                at += 4;
            }
        }
        if (field && !value) {
            const char *const digits = at;
            quint32 plain = 0;
            for (int digit; at < end && (digit = numbers::hexDigit(*at)) >= 0 && plain <= 0x0FFFFFFFU; ++at)
                plain = (plain << 4) | static_cast<quint32>(digit);
            if (at > digits && (at == end || *at == ','))
                value = static_cast<qint32>(plain);
        }
        if (at < end && *at != ',')
            at = begin + nextComma(QByteArrayView(begin, end), at - begin);
        const QByteArrayView entry(begin, at);
        last = at == end;
        if (!last)
            ++at;
        if (entry.isEmpty())
            continue;
        // A sign or a value beyond 32 bits: the careful reading decides.
        if (field && !value)
            value = numbers::parseHex(entry.sliced(field == &service.flags ? 2 : 4));
        if (value) {
            *field = *value;
        } else {
            if (!other.isEmpty())
                other.append(',');
            other.append(entry.data(), entry.size());
        }
    }
}

// Reads a service's key line in its plain form, in one pass: four
// hexadecimal and two decimal fields, unsigned, each ended by ":" (the last
// may end the line). Gives the position after the number field, or -1 for
// any other form: a sign, a blank, an empty field, a value beyond 32 bits.
// Those lines take the careful way, which reads the same values from a plain
// line and tells what is wrong with the others.
qsizetype readPlainServiceKey(QByteArrayView line, qint32 (&values)[6])
{
    const char *const begin = line.data();
    const char *const end = begin + line.size();
    const char *at = begin;
    for (int field = 0; field < 4; ++field) {
        // Nearly every field has four or eight digits: those are read at once.
        const qsizetype left = end - at;
        if (left > 4 && at[4] == ':') {
            if (const int four = fourHexDigits(at); four >= 0) {
                values[field] = four;
                at += 5;
                continue;
            }
        } else if (left > 8 && at[8] == ':') {
            const int high = fourHexDigits(at);
            const int low = fourHexDigits(at + 4);
            if ((high | low) >= 0) {
                values[field] = static_cast<qint32>(static_cast<quint32>(high) << 16 | static_cast<quint32>(low));
                at += 9;
                continue;
            }
        }
        const char *const start = at;
        quint32 value = 0;
        for (int digit; at < end && (digit = numbers::hexDigit(*at)) >= 0; ++at) {
            if (value > 0x0FFFFFFFU)
                return -1;
            value = (value << 4) | static_cast<quint32>(digit);
        }
        if (at == start || at == end || *at != ':')
            return -1;
        values[field] = static_cast<qint32>(value);
        ++at;
    }
    for (int field = 4; field < 6; ++field) {
        const char *const start = at;
        qint64 value = 0;
        for (; at < end && *at >= '0' && *at <= '9'; ++at) {
            value = value * 10 + (*at - '0');
            if (value > 2147483647LL)
                return -1;
        }
        if (at == start || (at < end && *at != ':') || (field == 4 && at == end))
            return -1;
        values[field] = static_cast<qint32>(value);
        if (field == 4)
            ++at;
    }
    return at - begin;
}

// Where the key fields after the number begin (from the sixth ":"), in a
// line the plain reading did not take; -1 when there are none.
qsizetype keyExtraStart(QByteArrayView trimmedKey)
{
    int colons = 0;
    const char *const keyEnd = trimmedKey.data() + trimmedKey.size();
    for (const char *from = trimmedKey.data(); from < keyEnd;) {
        const auto *colon = static_cast<const char *>(std::memchr(from, ':', size_t(keyEnd - from)));
        if (!colon)
            return -1;
        if (++colons == 6)
            return colon - trimmedKey.data();
        from = colon + 1;
    }
    return -1;
}

qsizetype lineCount(QByteArrayView data)
{
    qsizetype count = 0;
    const char *at = data.data();
    const char *const end = at + data.size();
    while (at < end) {
        const void *found = std::memchr(at, '\n', static_cast<size_t>(end - at));
        if (!found)
            break;
        ++count;
        at = static_cast<const char *>(found) + 1;
    }
    return count;
}

// What makes the shared values of two services equal, told without
// comparing texts: the values of one transponder, and texts from the pools
// (one copy per distinct text, so equal texts are the same bytes).
struct SharedValuesKey
{
    int transponderRow = -1;
    const char *package = nullptr;
    const char *keyExtra = nullptr;
    const char *otherCache = nullptr;
    qint32 bsDelay = 0;
    qint32 pcmDelay = 0;

    friend bool operator==(const SharedValuesKey &, const SharedValuesKey &) = default;
};

// Looked up for nearly every service: a few multiplications mix the values.
size_t qHash(const SharedValuesKey &key, size_t seed = 0) noexcept
{
    constexpr quint64 Mix = 0x9E3779B97F4A7C15ULL;
    quint64 h = (quint64(quint32(key.transponderRow)) ^ seed) * Mix;
    for (const quint64 value : {quint64(quintptr(key.package)), quint64(quintptr(key.keyExtra)),
             quint64(quintptr(key.otherCache)), (quint64(quint32(key.bsDelay)) << 32) | quint32(key.pcmDelay)})
        h = (h ^ value) * Mix;
    return size_t(h ^ (h >> 29));
}

// Rows of transponders found lately, one per slot.
class RecentTransponders
{
public:
    explicit RecentTransponders(qsizetype transponders)
        : m_slots(std::bit_ceil(static_cast<size_t>(transponders) * 2 + 1))
    { }

    int find(const TransponderTable &table, const TransponderKey &key)
    {
        const quint64 mixed = ((quint64(quint32(key.dvbNamespace)) << 32 | quint32(key.tsid)) ^ quint32(key.onid))
            * 0x9E3779B97F4A7C15ULL;
        Slot &slot = m_slots[size_t(mixed >> 32) & (m_slots.size() - 1)];
        if (slot.row < 0 || !(slot.key == key))
            slot = {key, table.find(key)};
        return slot.row;
    }

private:
    struct Slot
    {
        TransponderKey key;
        int row = -1;
    };
    std::vector<Slot> m_slots;
};

// The one copy of each text, so equal texts share their bytes. Looked up by
// a view of the line: a hash of its bytes and a compare, no key built.
class TextPool
{
public:
    QByteArray shared(QByteArrayView text)
    {
        if (text.isEmpty())
            return {};
        if (same(m_last, text))
            return m_last;
        if (m_used * 2 >= m_slots.size())
            grow();
        const size_t hash = hashOf(text);
        for (size_t at = hash & (m_slots.size() - 1);; at = (at + 1) & (m_slots.size() - 1)) {
            Slot &slot = m_slots[at];
            if (slot.text.isNull()) {
                slot.text = text.toByteArray();
                slot.hash = hash;
                ++m_used;
                m_last = slot.text;
                return m_last;
            }
            if (slot.hash == hash && same(slot.text, text)) {
                m_last = slot.text;
                return m_last;
            }
        }
    }

private:
    struct Slot
    {
        QByteArray text;
        size_t hash = 0;
    };

    static bool same(const QByteArray &held, QByteArrayView text)
    {
        if (held.size() != text.size())
            return false;
        // Most texts are a few bytes: their first and last words compared
        // here (overlapping where the text is shorter) cost less than a call.
        const char *const a = held.constData();
        const char *const b = text.data();
        const qsizetype size = text.size();
        if (size > 16)
            return std::memcmp(a, b, size_t(size)) == 0;
        if (size >= 8)
            return sameWord<quint64>(a, b) && sameWord<quint64>(a + size - 8, b + size - 8);
        if (size >= 4)
            return sameWord<quint32>(a, b) && sameWord<quint32>(a + size - 4, b + size - 4);
        for (qsizetype i = 0; i < size; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    template<typename Word>
    static bool sameWord(const char *a, const char *b)
    {
        Word first;
        Word second;
        std::memcpy(&first, a, sizeof first);
        std::memcpy(&second, b, sizeof second);
        return first == second;
    }

    // The length and the first and last eight bytes (or four): packages differ
    // within those, and a clash costs only a compare.
    static size_t hashOf(QByteArrayView text)
    {
        const auto size = static_cast<size_t>(text.size());
        quint64 head = 0;
        quint64 tail = 0;
        if (size >= 8) {
            std::memcpy(&head, text.data(), 8);
            std::memcpy(&tail, text.data() + size - 8, 8);
        } else if (size >= 4) {
            // Fixed sizes are copied in place; a copy of a varying size is a call.
            quint32 first;
            quint32 last;
            std::memcpy(&first, text.data(), 4);
            std::memcpy(&last, text.data() + size - 4, 4);
            head = quint64(first) << 32 | last;
        } else {
            for (size_t i = 0; i < size; ++i)
                head = head << 8 | static_cast<unsigned char>(text[qsizetype(i)]);
        }
        quint64 hash = (head ^ (tail << 29 | tail >> 35) ^ size) * 0x9E3779B97F4A7C15ULL;
        hash ^= hash >> 29;
        return static_cast<size_t>(hash * 0xBF58476D1CE4E5B9ULL ^ (hash >> 32));
    }

    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(m_slots.size() * 2, 64));
        old.swap(m_slots);
        for (Slot &slot : old) {
            if (slot.text.isNull())
                continue;
            size_t at = slot.hash & (m_slots.size() - 1);
            while (!m_slots[at].text.isNull())
                at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = std::move(slot);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0;
    QByteArray m_last; // services of one transponder mostly follow each other
};

// The service blocks; with `lamedb5`, each also as its record there. The
// loop is made twice, so that a save without `lamedb5` does not pay for
// keeping track of where each line begins.
template<bool WithLamedb5>
void writeServices(ByteWriter &out, const FileSet &set, Lamedb5Writer *five)
{
    qint64 n = 0;
    for (const Service &s : set.services()) {
        [[maybe_unused]] const qsizetype keyFrom = out.size();
        char *at = out.room(KeyLineRoom + s.keyExtra().size());
        at = ByteWriter::putHex(at, s.sid, 4, true);
        *at++ = ':';
        at = ByteWriter::putHex(at, s.dvbNamespace, 8, true);
        *at++ = ':';
        at = ByteWriter::putHex(at, s.tsid, 4, true);
        *at++ = ':';
        at = ByteWriter::putHex(at, s.onid, 4, true);
        *at++ = ':';
        at = ByteWriter::putDecimal(at, s.type);
        *at++ = ':';
        at = ByteWriter::putDecimal(at, s.number.has_value() ? *s.number : n + 201);
        at = ByteWriter::put(at, s.keyExtra());
        *at++ = '\n';
        out.advanceTo(at);
        [[maybe_unused]] const qsizetype nameFrom = out.size();
        s.appendRawName(out);
        [[maybe_unused]] const qsizetype nameTo = out.size();
        at = out.room(CacheLineRoom + s.otherCache().size() + s.package().size());
        *at++ = '\n';
        if (s.flags != 0) {
            at = ByteWriter::put(at, "f:");
            at = ByteWriter::putHex(at, s.flags, 4, true);
            *at++ = ',';
        }
        const std::array<qint32, 7> values = cacheValues(s);
        for (size_t i = 0; i < cacheTags.size(); ++i) {
            if (values[i] != 0) {
                at = ByteWriter::put(at, cacheTags[i]);
                at = ByteWriter::putHex(at, values[i], 4, true);
                *at++ = ',';
            }
        }
        if (!s.otherCache().isEmpty()) {
            at = ByteWriter::put(at, s.otherCache());
            *at++ = ',';
        }
        [[maybe_unused]] const qsizetype entriesTo = at - out.written().data();
        at = ByteWriter::put(at, "p:");
        at = ByteWriter::put(at, s.package());
        *at++ = '\n';
        out.advanceTo(at);
        if constexpr (WithLamedb5) {
            // The key's fixed values hold five ":"; the seventh value is
            // there when the fields kept after them hold another.
            const QByteArray &keyExtra = s.keyExtra();
            const bool sourceId = std::find(keyExtra.cbegin(), keyExtra.cend(), ':') != keyExtra.cend();
            const QByteArrayView written = out.written();
            five->addService(written.sliced(keyFrom, nameFrom - 1 - keyFrom), sourceId,
                written.sliced(nameFrom, nameTo - nameFrom), written.sliced(nameTo + 1, entriesTo - nameTo - 1),
                s.otherCache(), s.package());
        }
        ++n;
    }
}

} // namespace

ReadResult ServicesFile::read(const Context &context, FileSet &set, const QString &path)
{
    const auto data = setfiles::read(path);
    if (!data)
        return ReadResult::unusableBecause(context.msg(QStringLiteral("Unable to read file %"), {path}));
    ReadResult result = readData(context, set, *data, path);
    // Under the name the set writes it: its header gave the version.
    set.changeInfo([&](SetInfo &info) { setfiles::noteLineEnd(info.lineEnds, info.servicesFileName, *data); });
    return result;
}

ReadResult ServicesFile::readData(const Context &context, FileSet &set, QByteArrayView data, const QString &path)
{
    if (!sectionsInOrder(data)) {
        return ReadResult::unusableBecause(context.msg(QStringLiteral(
            "Invalid or damaged services file found, unable to continue loading!The services file is missing one or "
            "more "
            "required sections.~~Check that the file contains the following sections:~~transponders~ -- data --~ "
            "end~~services~ -- data --~end")));
    }
    const QByteArrayView header = firstLine(data);
    const bool version4 = header.contains("/4/") && !header.contains("/2/") && !header.contains("/3/");
    if (!header.contains("/2/") && !header.contains("/3/") && !(version4 && context.options().acceptServicesVersion4)) {
        if (version4) {
            context.logMsg(LogSeverity::Info,
                QStringLiteral("The services file has version 4. Switch on the option \"Accept version 4 "
                               "services files\" (Options, Advanced) to load it."));
        }
        return ReadResult::unusableBecause(context.msg(QStringLiteral(
            "The directory you selected contains either no services data or an old version of the setting files.~This "
            "version of Kestrow 3 only supports file-sets belonging to (unofficial) images 1.04.a.5 released after "
            "february 14th 2003.~~To edit older file-sets use Kestrow version 1.41 or older.")));
    }
    const bool version2 = header.contains("/2/");
    set.setVersion(version2 ? 2 : 3);
    set.changeInfo([&](SetInfo &info) { info.servicesVersion4 = version4; });

    const QString transponderLabel = path + QStringLiteral(" - Transponders");
    const QString serviceLabel = path + QStringLiteral(" - Services");
    int errors = 0;
    LineReader lines(data);

    // Transponders.
    lines.skipPast("transponders");
    while (const auto keyLine = lines.next()) {
        if (isEndLine(*keyLine))
            break;
        const ReferenceFields key = SplitReference(*keyLine);
        qint32 keyValues[3];
        if (!validateFields(context, transponderLabel, *keyLine, "HHH", key, keyValues)) {
            ++errors;
            (void)lines.next();
            (void)lines.next();
            continue;
        }
        const auto dataLine = lines.next();
        if (!dataLine)
            break;
        ReferenceFields fields = SplitReference(*dataLine);
        const bool cable = fields.size() > 1 && (fields.at(0) == "c" || fields.at(0) == "C");
        if (version2 && cable) {
            // The position of a version-2 cable line is fixed to 0; a line too
            // short to hold it fails the check below.
            if (fields.size() > 6)
                fields[5] = QByteArrayView("0");
            else if (fields.size() == 6)
                fields.insert(5, QByteArrayView("0"));
        }
        qint32 dataValues[6];
        if (!validateFields(context, transponderLabel, *dataLine, "LNNNNN", fields, dataValues)) {
            ++errors;
            (void)lines.next();
            continue;
        }
        Transponder transponder;
        transponder.dvbNamespace = keyValues[0];
        transponder.tsid = keyValues[1];
        transponder.onid = keyValues[2];
        transponder.delivery = static_cast<char>(QChar::toLower(static_cast<char16_t>(fields.at(0).at(0))));
        transponder.frequency = dataValues[1];
        transponder.symbolRate = dataValues[2];
        transponder.polarisation = dataValues[3];
        transponder.fec = dataValues[4];
        transponder.position = dataValues[5];
        // The rest of the line is kept as written, from the separator after
        // the position for satellites, after the frequency for the others:
        // the writer puts those values itself and then this text.
        const QByteArrayView line = text::trimmed(*dataLine);
        const QByteArrayView lastWritten = fields.at(transponder.delivery == 's' ? 5 : 1);
        const char *const from = lastWritten.data() + lastWritten.size();
        const char *const end = line.data() + line.size();
        if (from > line.data() && from < end)
            transponder.extra = QByteArrayView(from, end - from).toByteArray();
        if (transponder.delivery == 's')
            set.knowPosition('s', transponder.position);
        set.addTransponder(std::move(transponder));
        (void)lines.next();
    }

    // Services.
    lines.skipPast("services");
    // Texts that many services have alike are held once.
    TextPool packages;
    TextPool keyExtras;
    TextPool otherCaches;
    // Services of one transponder mostly follow each other, but services of
    // many transponders may take turns: the rows found last are kept in
    // slots picked by a cheap mix of the key, the table's hash asked only
    // for a key not in its slot.
    RecentTransponders recentTransponders(set.transponders().size());
    // Most services hold one of a few combinations of these values. The
    // services of a transponder mostly hold the same one, but those of
    // several transponders may take turns: each transponder remembers the
    // one it gave last.
    QHash<SharedValuesKey, QSharedDataPointer<ServiceShared>> sharedPool;
    struct LastShared
    {
        SharedValuesKey key;
        QSharedDataPointer<ServiceShared> values;
    };
    std::vector<LastShared> lastShared(static_cast<size_t>(set.transponders().size()));
    qint32 stored = 0;
    // Three lines a service: reserving for the rest of the file spares regrowing.
    const int expected = static_cast<int>(lineCount(data) / 3);
    set.beginServicesLoad(expected);
    while (const auto keyLine = lines.next()) {
        if (isEndLine(*keyLine))
            break;
        qint32 keyValues[6];
        // The fields after the number (version-4 files), kept as written.
        QByteArrayView keyExtra;
        if (const qsizetype afterNumber = readPlainServiceKey(*keyLine, keyValues); afterNumber >= 0) {
            keyExtra = text::trimmedRight(keyLine->sliced(afterNumber));
        } else {
            const ReferenceFields key = SplitReference(*keyLine);
            if (!validateFields(context, serviceLabel, *keyLine, "HHHHNN", key, keyValues)) {
                ++errors;
                (void)lines.next();
                (void)lines.next();
                continue;
            }
            const QByteArrayView trimmedKey = text::trimmed(*keyLine);
            if (const qsizetype sixth = keyExtraStart(trimmedKey); sixth >= 0)
                keyExtra = trimmedKey.sliced(sixth);
        }
        const QByteArrayView nameLine = lines.next().value_or(QByteArrayView());
        const QByteArrayView providerLine = lines.next().value_or(QByteArrayView());
        const TransponderKey transponderKey {keyValues[1], keyValues[2], keyValues[3]};
        const int transponderRow = recentTransponders.find(set.transponders(), transponderKey);
        if (transponderRow < 0) {
            context.logMsg(LogSeverity::Warning,
                QStringLiteral("Service without corresponding transponder definition not loaded"));
            context.writeLog(LogSeverity::Warning, QStringLiteral("-- line 1 of 3: ") + QString::fromUtf8(*keyLine));
            context.writeLog(LogSeverity::Warning, QStringLiteral("-- line 2 of 3: ") + QString::fromUtf8(nameLine));
            context.writeLog(
                LogSeverity::Warning, QStringLiteral("-- line 3 of 3: ") + QString::fromUtf8(providerLine));
            ++errors;
            continue;
        }
        Service service;
        service.id = ServiceId(++stored);
        service.sid = keyValues[0];
        service.dvbNamespace = transponderKey.dvbNamespace;
        service.tsid = transponderKey.tsid;
        service.onid = transponderKey.onid;
        service.type = keyValues[4];
        service.number = keyValues[5];
        ServiceShared values;
        if (!keyExtra.isEmpty())
            values.keyExtra = keyExtras.shared(keyExtra);

        // Names are kept whole, blanks included: the width limit is for what the user types.
        service.setRawName(nameLine);
        OtherEntries other;
        QByteArrayView package;
        readProviderLine(context, service, values, providerLine, package, other);
        values.package = packages.shared(package);
        if (!other.isEmpty()) {
            // Services of one package mostly have the same CAIDs.
            values.otherCache = otherCaches.shared(QByteArrayView(other.data(), other.size()));
        }

        const Transponder &transponder = set.transponders().at(transponderRow);
        service.delivery = transponder.delivery;
        service.frequency = transponder.frequency;
        service.symbolRate = transponder.symbolRate;
        values.pol = transponder.polarisation;
        values.fec = transponder.fec;
        values.extra = transponder.extra;
        const SharedValuesKey key {transponderRow, values.package.constData(), values.keyExtra.constData(),
            values.otherCache.constData(), values.c07BSDelay, values.c08PCMDelay};
        LastShared &last = lastShared[static_cast<size_t>(transponderRow)];
        if (!last.values || !(last.key == key)) {
            auto pooled = sharedPool.constFind(key);
            if (pooled == sharedPool.constEnd())
                pooled = sharedPool.insert(key, QSharedDataPointer<ServiceShared>(new ServiceShared(values)));
            last = {key, pooled.value()};
        }
        service.share(last.values);
        if (transponder.delivery == 's') {
            service.position = transponder.position;
        } else if (transponder.delivery == 't') {
            service.position = 8888;
            set.knowPosition('t', 8888);
        } else {
            service.position = 9999;
            set.knowPosition('c', 9999);
            // A version-2 set is a cable set by the services it holds: a cable
            // transponder no service uses is not saved, and would not make the
            // saved set a cable set either.
            if (version2 && set.delivery() != FileSet::Delivery::Cable)
                set.useCableDelivery();
        }
        set.loadService(std::move(service));
    }

    set.endServicesLoad();
    return ReadResult(errors);
}

QByteArray ServicesFile::write(const FileSet &set, const QDateTime &when, int *droppedTransponders, QByteArray *lamedb5)
{
    // A service of a terrestrial or cable transponder holds a position of its
    // own (8888, 9999); the transponder keeps the value its line gave it.
    QHash<TransponderKey, qint32> otherPositions;
    for (const Transponder &transponder : set.transponders()) {
        if (transponder.delivery != 's')
            otherPositions.insert(transponder.key(), transponder.position);
    }
    // The transponders written are those the services use, as the services
    // hold them now; the document's own table is left as read.
    TransponderTable transponders;
    transponders.reserve(set.transponders().size());
    // Only the first service of a transponder builds its record; the others
    // mostly find it among the recent ones, without the table's index.
    RecentTransponders recent(set.transponders().size());
    for (const Service &service : set.services()) {
        const TransponderKey key {service.dvbNamespace, service.tsid, service.onid};
        if (recent.find(transponders, key) >= 0)
            continue;
        Transponder transponder;
        transponder.dvbNamespace = service.dvbNamespace;
        transponder.tsid = service.tsid;
        transponder.onid = service.onid;
        transponder.delivery = service.delivery;
        transponder.frequency = service.frequency;
        transponder.symbolRate = service.symbolRate;
        transponder.polarisation = service.polarisation();
        transponder.fec = service.fec();
        transponder.position = service.delivery == 's' ? service.position : otherPositions.value(key, service.position);
        transponder.extra = service.transponderExtra();
        transponders.insert(std::move(transponder));
    }
    if (droppedTransponders) {
        // Transponders no service uses are not written; the caller tells how many.
        *droppedTransponders = 0;
        for (const Transponder &transponder : set.transponders()) {
            if (!transponders.contains(transponder.key()))
                ++*droppedTransponders;
        }
    }
    std::vector<int> order(static_cast<size_t>(transponders.size()));
    for (int row = 0; row < transponders.size(); ++row)
        order[static_cast<size_t>(row)] = row;
    std::sort(order.begin(), order.end(),
        [&transponders](int a, int b) { return transponders.at(a).key() < transponders.at(b).key(); });

    // Room for the whole file from the start: growing it would copy it and
    // hold half as much again while the rest of the set is in memory too.
    qsizetype expected = transponders.size() * 64 + 256 + CacheLineRoom;
    for (const Service &s : set.services()) {
        expected += 48 + s.rawNameSize() + s.package().size() + s.otherCache().size() + s.keyExtra().size();
        for (const qint32 value : cacheValues(s))
            expected += value != 0 ? 10 : 0;
    }
    ByteWriter out(expected);
    // `lamedb5` takes each record from the lines just written.
    std::optional<Lamedb5Writer> five;
    if (lamedb5)
        five.emplace(expected);
    if (set.info().version == 2)
        out += "eDVB services /2/\n";
    else
        out += set.info().servicesVersion4 ? "eDVB services /4/\n" : "eDVB services /3/\n";
    out += "transponders\n";
    for (const int row : order) {
        const Transponder &t = transponders.at(row);
        const qsizetype keyFrom = out.size();
        numbers::appendHex(out, t.dvbNamespace, 8, false);
        out += ':';
        numbers::appendHex(out, t.tsid, 4, false);
        out += ':';
        numbers::appendHex(out, t.onid, 4, false);
        const qsizetype keyTo = out.size();
        out += "\n\t";
        // The short cable form is for cable transponders: a version-2 set that
        // also holds satellite ones keeps them as they are.
        if (set.delivery() == FileSet::Delivery::Cable && t.delivery == 'c') {
            out += "c ";
            numbers::appendDecimal(out, t.frequency);
            out += ':';
            numbers::appendDecimal(out, t.symbolRate);
            out += ':';
            numbers::appendDecimal(out, t.polarisation);
            out += ':';
            numbers::appendDecimal(out, t.fec);
            // Values after the FEC go back as read, from the ":" before them.
            if (const qsizetype at = afterColons(t.extra, 4); at > 0)
                out += QByteArrayView(t.extra).sliced(at - 1);
        } else if (t.delivery == 's') {
            out += "s ";
            numbers::appendDecimal(out, t.frequency);
            out += ':';
            numbers::appendDecimal(out, t.symbolRate);
            out += ':';
            numbers::appendDecimal(out, t.polarisation);
            out += ':';
            numbers::appendDecimal(out, t.fec);
            out += ':';
            numbers::appendDecimal(out, t.position);
            out += t.extra;
        } else {
            out += t.delivery;
            out += ' ';
            numbers::appendDecimal(out, t.frequency);
            out += t.extra;
        }
        if (five) {
            const QByteArrayView written = out.written();
            five->addTransponder(written.sliced(keyFrom, keyTo - keyFrom), written.sliced(keyTo + 1));
        }
        out += "\n/\n";
    }
    out += "end\nservices\n";
    if (five)
        writeServices<true>(out, set, &*five);
    else
        writeServices<false>(out, set, nullptr);
    out += "end\n";
    out += setfiles::editedComment(when);
    out += '\n';
    if (five)
        *lamedb5 = five->take();
    return out.take();
}

} // namespace kestrow
