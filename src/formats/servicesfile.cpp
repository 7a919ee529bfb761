#include "formats/servicesfile.h"

#include "core/bytewriter.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/programlog.h"
#include "core/reference.h"
#include "core/text.h"
#include "formats/linereader.h"
#include "formats/setfiles.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace kestrow {

namespace {

struct CacheTag
{
    const char *tag;
    qint32 Service::*field;
};

// The cache entries the editor shows, in the order the writer puts them.
constexpr std::array<CacheTag, 7> cacheTags {{
    {"c:00", &Service::servVPID},
    {"c:01", &Service::servAPID},
    {"c:02", &Service::servTPID},
    {"c:03", &Service::servPPID},
    {"c:04", &Service::serv3PID},
    {"c:07", &Service::servC07BSDelay},
    {"c:08", &Service::servc08PCMDelay},
}};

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
// servOtherCache. The package ends at the first "," that starts an entry,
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

// The shown cache entries are "c:00" to "c:09": their fields by the last digit.
constexpr std::array<qint32 Service::*, 10> cacheFieldsByDigit = [] {
    std::array<qint32 Service::*, 10> fields {};
    for (const CacheTag &tag : cacheTags)
        fields[static_cast<size_t>(tag.tag[3] - '0')] = tag.field;
    return fields;
}();

// The field of a shown cache entry "c:NN", or nullptr.
qint32 Service::*cacheField(QByteArrayView entry)
{
    if (entry.size() < 5 || entry[2] != '0' || entry[3] < '0' || entry[3] > '9')
        return nullptr;
    return cacheFieldsByDigit[static_cast<size_t>(entry[3] - '0')];
}

using OtherEntries = QVarLengthArray<char, 256>;

void readProviderLine(
    const FileSet &set, Service &service, QByteArrayView line, QByteArrayView &package, OtherEntries &other)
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
        set.logMsg('e', QStringLiteral("Error reading service % with package line:"), {service.servCleanName});
        set.WriteLog('e', QStringLiteral("-- ") + QString::fromUtf8(line));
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
                field = &service.servFlags;
                at = begin + 2;
            } else if (begin[0] == 'c') {
                if (qint32 Service::*cached = cacheField(QByteArrayView(begin, end))) {
                    field = &(service.*cached);
                    at = begin + 4;
                }
            }
        }
        std::optional<qint32> value;
        if (field) {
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
            value = numbers::parseHex(entry.sliced(field == &service.servFlags ? 2 : 4));
        if (value) {
            *field = *value;
        } else {
            if (!other.isEmpty())
                other.append(',');
            other.append(entry.data(), entry.size());
        }
    }
}

// Whether reading the provider line logs it: entries without a package.
bool providerLineIsLogged(QByteArrayView line)
{
    if (line.size() >= 2 && line[0] == 'p' && line[1] == ':')
        return false;
    const ProviderTags tags = findProviderTags(line);
    return tags.package < 0 && tags.entries;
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
        return held.size() == text.size() && std::memcmp(held.constData(), text.data(), size_t(text.size())) == 0;
    }

    // FNV-1a: the texts are short, most of them a dozen bytes.
    static size_t hashOf(QByteArrayView text)
    {
        quint64 hash = 0xCBF29CE484222325ULL;
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
        return static_cast<size_t>(hash ^ (hash >> 32));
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

// The first transponder or service of a position names it; the others
// need not format it again.
void addPosition(FileSet &set, qint32 pos, const QString &text, const QString &name)
{
    if (!set.positions().contains(pos))
        set.addPosition({pos, text, name});
}

void addSatellitePosition(FileSet &set, qint32 pos)
{
    if (!set.positions().contains(pos))
        set.addPosition({pos, numbers::formatPosition(pos), numbers::formatPosition(pos)});
}

// A services section this large is read in two halves at once.
constexpr qsizetype ParallelServicesBytes = 1 << 20;

// Start of the first block at or after the middle of the services section
// that begins at `from`; every block is three lines. -1 when there is none.
qsizetype halfway(QByteArrayView data, qsizetype from)
{
    const qsizetype middle = from + (data.size() - from) / 2;
    const char *at = data.data() + from;
    const char *const end = data.data() + data.size();
    for (int line = 0; at < end; ++line) {
        if (line % 3 == 0 && at - data.data() >= middle)
            return at - data.data();
        const auto *found = static_cast<const char *>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        if (!found)
            return -1;
        at = found + 1;
    }
    return -1;
}

// Reads the blocks of a services section (key, name and provider line) into
// records. A reader has its own pools and caches and changes nothing in the
// set: two can read the halves of a section at once. The caller gives the
// records their ids and positions.
class ServiceBlockReader
{
public:
    ServiceBlockReader(const FileSet &set, const QString &label)
        : m_set(set)
        , m_label(label)
    { }

    enum class Result {
        Read,
        Faulty, // logged and skipped
        Unread, // quiet: the block would be logged; the lines are where it begins
        End,
        NoMore,
    };

    Result read(LineReader &lines, Service &service, bool quiet)
    {
        const qsizetype begin = lines.position();
        const auto keyLine = lines.next();
        if (!keyLine)
            return Result::NoMore;
        if (isEndLine(*keyLine))
            return Result::End;
        const auto unread = [&] {
            lines.seek(begin);
            return Result::Unread;
        };
        qint32 keyValues[6];
        // The fields after the number (version-4 files), kept as written.
        QByteArrayView keyExtra;
        if (const qsizetype afterNumber = readPlainServiceKey(*keyLine, keyValues); afterNumber >= 0) {
            keyExtra = text::trimmedRight(keyLine->sliced(afterNumber));
        } else {
            if (quiet)
                return unread();
            const ReferenceFields key = SplitReference(*keyLine);
            if (!m_set.ValidateFields(m_label, *keyLine, "HHHHNN", key, keyValues)) {
                (void)lines.next();
                (void)lines.next();
                return Result::Faulty;
            }
            const QByteArrayView trimmedKey = text::trimmed(*keyLine);
            if (const qsizetype sixth = keyExtraStart(trimmedKey); sixth >= 0)
                keyExtra = trimmedKey.sliced(sixth);
        }
        const QByteArrayView nameLine = lines.next().value_or(QByteArrayView());
        const QByteArrayView providerLine = lines.next().value_or(QByteArrayView());
        const TransponderKey transponderKey {keyValues[1], keyValues[2], keyValues[3]};
        if (m_lastTransponderRow < 0 || !(transponderKey == m_lastTransponderKey)) {
            m_lastTransponderKey = transponderKey;
            m_lastTransponderRow = m_set.transponders().find(transponderKey);
        }
        const int transponderRow = m_lastTransponderRow;
        if (transponderRow < 0) {
            if (quiet)
                return unread();
            m_set.logMsg('w', QStringLiteral("Service without corresponding transponder definition not loaded"));
            m_set.WriteLog('w', QStringLiteral("-- line 1 of 3: ") + QString::fromUtf8(*keyLine));
            m_set.WriteLog('w', QStringLiteral("-- line 2 of 3: ") + QString::fromUtf8(nameLine));
            m_set.WriteLog('w', QStringLiteral("-- line 3 of 3: ") + QString::fromUtf8(providerLine));
            return Result::Faulty;
        }
        if (quiet && providerLineIsLogged(providerLine))
            return unread();
        service.servSID = keyValues[0];
        service.servUniq = transponderKey.uniq;
        service.servTSID = transponderKey.tsid;
        service.servNID = transponderKey.nid;
        service.servType = keyValues[4];
        if (m_lastTypeText.isNull() || service.servType != m_lastType) {
            auto typeText = m_typeTexts.constFind(service.servType);
            if (typeText == m_typeTexts.constEnd())
                typeText = m_typeTexts.insert(service.servType, m_set.ServTypeText(service.servType));
            m_lastType = service.servType;
            m_lastTypeText = typeText.value();
        }
        service.servTypeTxt = m_lastTypeText;
        service.servNr = keyValues[5];
        if (!keyExtra.isEmpty())
            service.servKeyExtra = m_keyExtras.shared(keyExtra);

        // Names are kept whole, blanks included: the width limit is for what the user types.
        service.servName = nameLine.toByteArray();
        service.servCleanName = CleanServiceName(service.servName);
        OtherEntries other;
        QByteArrayView package;
        readProviderLine(m_set, service, providerLine, package, other);
        service.servPackage = m_packages.shared(package);
        if (!other.isEmpty()) {
            // Cache values differ from service to service: only a run of
            // equal ones shares its bytes, a pool would not pay.
            const QByteArrayView entries(other.data(), other.size());
            if (entries != m_lastOtherCache)
                m_lastOtherCache = entries.toByteArray();
            service.servOtherCache = m_lastOtherCache;
        }

        const Transponder &transponder = m_set.transponders().at(transponderRow);
        service.servSTC = transponder.tsidSTC;
        service.servFreq = transponder.tsidFreq;
        service.servSymb = transponder.tsidSymb;
        service.servPol = transponder.tsidPol;
        service.servFEC = transponder.tsidFEC;
        service.servExtra = transponder.tsidExtra;
        if (transponder.tsidSTC == 's')
            service.servPos = transponder.tsidPos;
        else
            service.servPos = transponder.tsidSTC == 't' ? 8888 : 9999;
        return Result::Read;
    }

private:
    const FileSet &m_set;
    const QString &m_label;
    // Texts that many services have alike are held once.
    TextPool m_packages;
    TextPool m_keyExtras;
    QByteArray m_lastOtherCache;
    QHash<qint32, QString> m_typeTexts;
    // Services of one transponder and of one type mostly follow each other.
    TransponderKey m_lastTransponderKey;
    int m_lastTransponderRow = -1;
    qint32 m_lastType = 0;
    QString m_lastTypeText;
};

} // namespace

ReadResult ServicesFile::read(FileSet &set, const QString &path, bool comparison)
{
    const auto data = setfiles::read(path);
    if (!data)
        return ReadResult::unusableBecause(set.msg(QStringLiteral("Unable to read file %"), {path}));
    return readData(set, *data, path, comparison);
}

ReadResult ServicesFile::readData(FileSet &set, QByteArrayView data, const QString &path, bool comparison)
{
    if (!sectionsInOrder(data)) {
        return ReadResult::unusableBecause(set.msg(QStringLiteral(
            "Invalid or damaged services file found, unable to continue loading!The services file is missing one or "
            "more "
            "required sections.~~Check that the file contains the following sections:~~transponders~ -- data --~ "
            "end~~services~ -- data --~end")));
    }
    const QByteArrayView header = firstLine(data);
    const bool version4 = header.contains("/4/") && !header.contains("/2/") && !header.contains("/3/");
    if (!header.contains("/2/") && !header.contains("/3/") && !(version4 && set.options.AcceptServicesVersion4)) {
        if (version4) {
            set.logMsg('i',
                QStringLiteral("The services file has version 4. Switch on the option \"Accept version 4 "
                               "services files\" (Options, Advanced) to load it."));
        }
        return ReadResult::unusableBecause(set.msg(QStringLiteral(
            "The directory you selected contains either no services data or an old version of the setting files.~This "
            "version of Kestrow 3 only supports file-sets belonging to (unofficial) images 1.04.a.5 released after "
            "february 14th 2003.~~To edit older file-sets use Kestrow version 1.41 or older.")));
    }
    const bool version2 = header.contains("/2/");
    if (!comparison) {
        set.SetSettingsType(version2 ? 2 : 3);
        set.ServicesVersion4 = version4;
    }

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
        if (!set.ValidateFields(transponderLabel, *keyLine, "HHH", key, keyValues)) {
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
            if (!comparison && set.delivery() != FileSet::Delivery::Cable)
                set.useCableDelivery();
        }
        qint32 dataValues[6];
        if (!set.ValidateFields(transponderLabel, *dataLine, "LNNNNN", fields, dataValues)) {
            ++errors;
            (void)lines.next();
            continue;
        }
        Transponder transponder;
        transponder.tsidUniq = keyValues[0];
        transponder.tsidTsid = keyValues[1];
        transponder.tsidNid = keyValues[2];
        transponder.tsidSTC = static_cast<char>(QChar::toLower(static_cast<char16_t>(fields.at(0).at(0))));
        transponder.tsidFreq = dataValues[1];
        transponder.tsidSymb = dataValues[2];
        transponder.tsidPol = dataValues[3];
        transponder.tsidFEC = dataValues[4];
        transponder.tsidPos = dataValues[5];
        // The rest of the line is kept as written, from the separator after
        // the position for satellites, after the frequency for the others:
        // the writer puts those values itself and then this text.
        const QByteArrayView line = text::trimmed(*dataLine);
        const QByteArrayView lastWritten = fields.at(transponder.tsidSTC == 's' ? 5 : 1);
        const char *const from = lastWritten.data() + lastWritten.size();
        const char *const end = line.data() + line.size();
        if (from > line.data() && from < end)
            transponder.tsidExtra = QByteArrayView(from, end - from).toByteArray();
        if (transponder.tsidSTC == 's')
            addSatellitePosition(set, transponder.tsidPos);
        set.addTransponder(std::move(transponder));
        (void)lines.next();
    }

    // Services.
    lines.skipPast("services");
    // Three lines a service: reserving for the rest of the file spares regrowing.
    const int expected = static_cast<int>(lineCount(data) / 3);
    if (comparison) {
        set.cdsServComp.reserve(set.cdsServComp.size() + expected);
        set.cdsServComp.setIndexing(false);
    } else {
        set.beginServicesLoad(expected);
    }
    qint32 stored = 0;
    const auto store = [&](Service &&service) {
        service.servAceNr = ++stored;
        if (!comparison && *service.servNr > set.HighestServiceNr)
            set.HighestServiceNr = *service.servNr;
        if (service.servSTC == 't')
            addPosition(set, 8888, QStringLiteral("Ter"), QStringLiteral("Terrestrial"));
        else if (service.servSTC != 's')
            addPosition(set, 9999, QStringLiteral("Cab"), QStringLiteral("Cable"));
        if (comparison)
            set.cdsServComp.append(std::move(service));
        else
            set.loadService(std::move(service));
    };
    ServiceBlockReader reader(set, serviceLabel);
    // Reads blocks to the end line or the end of `from`, storing them.
    const auto readAll = [&](LineReader &from) {
        for (;;) {
            Service service;
            switch (reader.read(from, service, false)) {
            case ServiceBlockReader::Result::Read: store(std::move(service)); break;
            case ServiceBlockReader::Result::Faulty: ++errors; break;
            case ServiceBlockReader::Result::Unread:
            case ServiceBlockReader::Result::End: return true;
            case ServiceBlockReader::Result::NoMore: return false;
            }
        }
    };
    const qsizetype split
        = data.size() - lines.position() >= ParallelServicesBytes ? halfway(data, lines.position()) : -1;
    if (split < 0) {
        readAll(lines);
    } else {
        // The second half is read in another thread meanwhile, quietly: a block
        // that would be logged ends its part, and the rest is read here
        // after the first half, so ids, errors and log lines come out in
        // file order.
        std::vector<Service> second;
        second.reserve(static_cast<size_t>(expected / 2 + 1));
        LineReader secondLines(data);
        secondLines.seek(split);
        ServiceBlockReader::Result secondEnd = ServiceBlockReader::Result::NoMore;
        std::thread worker([&] {
            ServiceBlockReader quietReader(set, serviceLabel);
            for (;;) {
                Service service;
                secondEnd = quietReader.read(secondLines, service, true);
                if (secondEnd != ServiceBlockReader::Result::Read)
                    break;
                second.push_back(std::move(service));
            }
        });
        LineReader firstLines(data.first(split));
        firstLines.seek(lines.position());
        const bool ended = readAll(firstLines);
        worker.join();
        if (!ended) {
            for (Service &service : second)
                store(std::move(service));
            if (secondEnd == ServiceBlockReader::Result::Unread)
                readAll(secondLines);
        }
    }

    if (comparison)
        set.cdsServComp.setIndexing(true);
    else
        set.endServicesLoad();
    if (!comparison)
        set.LastAceNr = stored;
    return ReadResult(errors);
}

QByteArray ServicesFile::write(const FileSet &set, const QDateTime &when, int *droppedTransponders)
{
    // A service of a terrestrial or cable transponder holds a position of its
    // own (8888, 9999); the transponder keeps the value its line gave it.
    QHash<TransponderKey, qint32> otherPositions;
    for (const Transponder &transponder : set.transponders()) {
        if (transponder.tsidSTC != 's')
            otherPositions.insert(transponder.key(), transponder.tsidPos);
    }
    // The transponders written are those the services use, as the services
    // hold them now; the document's own table is left as read.
    TransponderTable transponders;
    transponders.reserve(set.transponders().size());
    for (const Service &service : set.services()) {
        Transponder transponder;
        transponder.tsidUniq = service.servUniq;
        transponder.tsidTsid = service.servTSID;
        transponder.tsidNid = service.servNID;
        transponder.tsidSTC = service.servSTC;
        transponder.tsidFreq = service.servFreq;
        transponder.tsidSymb = service.servSymb;
        transponder.tsidPol = service.servPol;
        transponder.tsidFEC = service.servFEC;
        transponder.tsidPos
            = service.servSTC == 's' ? service.servPos : otherPositions.value(transponder.key(), service.servPos);
        transponder.tsidExtra = service.servExtra;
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

    ByteWriter out(transponders.size() * 64 + set.services().size() * 96 + 256);
    if (set.SettingsVersion == 2)
        out += "eDVB services /2/\n";
    else
        out += set.ServicesVersion4 ? "eDVB services /4/\n" : "eDVB services /3/\n";
    out += "transponders\n";
    for (const int row : order) {
        const Transponder &t = transponders.at(row);
        numbers::appendHex(out, t.tsidUniq, 8, false);
        out += ':';
        numbers::appendHex(out, t.tsidTsid, 4, false);
        out += ':';
        numbers::appendHex(out, t.tsidNid, 4, false);
        out += "\n\t";
        // The short cable form is for cable transponders: a version-2 set that
        // also holds satellite ones keeps them as they are.
        if (set.delivery() == FileSet::Delivery::Cable && t.tsidSTC == 'c') {
            out += "c ";
            numbers::appendDecimal(out, t.tsidFreq);
            out += ':';
            numbers::appendDecimal(out, t.tsidSymb);
            out += ':';
            numbers::appendDecimal(out, t.tsidPol);
            out += ':';
            numbers::appendDecimal(out, t.tsidFEC);
            // Values after the FEC go back as read, from the ":" before them.
            if (const qsizetype at = afterColons(t.tsidExtra, 4); at > 0)
                out += QByteArrayView(t.tsidExtra).sliced(at - 1);
        } else if (t.tsidSTC == 's') {
            out += "s ";
            numbers::appendDecimal(out, t.tsidFreq);
            out += ':';
            numbers::appendDecimal(out, t.tsidSymb);
            out += ':';
            numbers::appendDecimal(out, t.tsidPol);
            out += ':';
            numbers::appendDecimal(out, t.tsidFEC);
            out += ':';
            numbers::appendDecimal(out, t.tsidPos);
            out += t.tsidExtra;
        } else {
            out += t.tsidSTC;
            out += ' ';
            numbers::appendDecimal(out, t.tsidFreq);
            out += t.tsidExtra;
        }
        out += "\n/\n";
    }
    out += "end\nservices\n";
    qint64 n = 0;
    for (const Service &s : set.services()) {
        numbers::appendHex(out, s.servSID, 4, true);
        out += ':';
        numbers::appendHex(out, s.servUniq, 8, true);
        out += ':';
        numbers::appendHex(out, s.servTSID, 4, true);
        out += ':';
        numbers::appendHex(out, s.servNID, 4, true);
        out += ':';
        numbers::appendDecimal(out, s.servType);
        out += ':';
        numbers::appendDecimal(out, s.servNr.has_value() ? *s.servNr : n + 201);
        out += s.servKeyExtra;
        out += '\n';
        out += s.servName;
        out += '\n';
        if (s.servFlags != 0) {
            out += "f:";
            numbers::appendHex(out, s.servFlags, 4, true);
            out += ',';
        }
        for (const CacheTag &tag : cacheTags) {
            const qint32 value = s.*tag.field;
            if (value != 0) {
                out += tag.tag;
                numbers::appendHex(out, value, 4, true);
                out += ',';
            }
        }
        if (!s.servOtherCache.isEmpty()) {
            out += s.servOtherCache;
            out += ',';
        }
        out += "p:";
        out += s.servPackage;
        out += '\n';
        ++n;
    }
    out += "end\n";
    out += setfiles::editedComment(when);
    out += '\n';
    return out.take();
}

} // namespace kestrow
