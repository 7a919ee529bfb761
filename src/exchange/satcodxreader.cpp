/*
 * Reads SatcoDX files into entries appended to a caller's vector, counting files, records,
 * skipped, unique, TV, radio and added services in m_counts across every file it reads. readFiles
 * opens each file, and readData splits it into records for readRecord. readRecord repairs records
 * whose fields are shifted and takes a missing position from the satellite name. It then rejects
 * records with invalid fields and builds an entry, caching satellite names, translated positions,
 * languages and namespaces. Matching against the set is pipelined: fetchAhead prefetches table
 * memory for each new entry and calls lookUp for an entry several places behind, and readData
 * drains the remaining look-ups at the end.
 */
#include "exchange/satcodxreader.h"

#include "core/compilerhints.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/reference.h"
#include "exchange/satcodxfields.h"
#include "exchange/satcodxrecordreader.h"
#include "exchange/satcodxtranslationtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace kestrow {

namespace {

using satcodx::field;

// The part of a name field up to its first NUL.
QByteArrayView beforeNul(QByteArrayView part)
{
    // A NUL ends the name within its part, and any bytes after it are dropped.
    const qsizetype nul = part.indexOf('\0');
    return nul < 0 ? part : part.first(nul);
}

bool isBareName(const QString &name)
{
    // A name with a separator, or "." or "..", would not name a file directly in the chosen
    // directory, so it is refused.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

SatcoDXReader::SatcoDXReader(const Context &context, const SatcoDXTranslationTable &table, const FileSet &set,
    std::vector<SatcoDXEntry> &entries)
    : m_context(context)
    , m_table(table)
    , m_set(set)
    , m_match(set.services())
    , m_entries(entries)
{ }

void SatcoDXReader::readFiles(const QString &directory, const QStringList &fileNames)
{
    for (const QString &name : fileNames) {
        const QString path = QDir(directory).filePath(name);
        QFile file(path);
        // Only files of the chosen directory itself are read, never through a link.
        if (!isBareName(name) || QFileInfo(path).isSymLink() || !file.open(QIODevice::ReadOnly)) {
            m_context.logMsg(LogSeverity::Error, QStringLiteral("Unable to read file %"), {path});
            continue;
        }
        m_context.logMsg(LogSeverity::Info, QStringLiteral("Importing SatcoDX file: %"), {name});
        ++m_counts.files;
        // The file's bytes live until readData returns, and that is as long as the record views
        // into them are used.
        readData(file.readAll());
    }
}

void SatcoDXReader::readData(QByteArrayView data)
{
    SatcoDXRecordReader reader(data);
    // The reservation counts records as fixed blocks; a file of longer lines reserves more than it
    // fills.
    const qsizetype records = data.size() / satcodx::BlockLength;
    m_entries.reserve(m_entries.size() + static_cast<size_t>(records));
    m_seen.reserve(m_seen.size() + records);
    // Look-ups start at this file's first entry, because the drain at the end of the previous call
    // matched every earlier one.
    m_lookedUp = m_entries.size();
    for (QByteArrayView record; reader.next(record);)
        readRecord(record);
    // The last entries are still trailing the pipeline; after this loop every entry has been
    // matched.
    while (m_lookedUp < m_entries.size())
        lookUp();
}

void SatcoDXReader::fetchAhead()
{
    const ServiceTable &services = m_set.services();
    // fetchAhead runs right after push_back, so the newest entry is the last.
    const size_t newest = m_entries.size() - 1;
    // m_inFlight is a ring indexed by entry index modulo its size. Its size must exceed
    // LookUpBehind, or a slot is overwritten before lookUp reads its hash.
    InFlight &slot = m_inFlight[newest % m_inFlight.size()];
    slot = {ServiceTable::keyHash(m_entries[newest].serviceKey()), nullptr};
    services.prefetchKey(slot.hash);
    // Each later stage works on an entry that many places behind the newest one not yet looked up.
    // The likely Service is fetched after RecordsBehind, its name's characters after NamesBehind,
    // and the real look-up runs after LookUpBehind.
    if (newest >= m_lookedUp + RecordsBehind) {
        InFlight &record = m_inFlight[(newest - RecordsBehind) % m_inFlight.size()];
        record.likely = services.likelyRecord(record.hash);
        if (record.likely) {
            // The loop steps in 64-byte lines to cover the whole Service object.
            for (size_t offset = 0; offset < sizeof(Service); offset += 64)
                KESTROW_PREFETCH(reinterpret_cast<const char *>(record.likely) + offset);
        }
    }
    if (newest >= m_lookedUp + NamesBehind) {
        const InFlight &name = m_inFlight[(newest - NamesBehind) % m_inFlight.size()];
        if (name.likely)
            KESTROW_PREFETCH(name.likely->name().constData());
    }
    // At most one look-up per new entry, so m_lookedUp trails the newest entry by LookUpBehind
    // while a file is read.
    if (newest >= m_lookedUp + LookUpBehind)
        lookUp();
}

void SatcoDXReader::lookUp()
{
    const ServiceTable &services = m_set.services();
    SatcoDXEntry &entry = m_entries[m_lookedUp];
    // The hash stored in fetchAhead is passed in, so the key is not hashed a second time.
    const int row = m_match.find(entry.serviceKey(), m_inFlight[m_lookedUp % m_inFlight.size()].hash);
    ++m_lookedUp;
    if (row >= 0) {
        const QString &known = services.at(row).name();
        // A found service with an empty name still gets a nameInSet; only entries that the set
        // lacks keep it empty and count as added.
        entry.nameInSet = known.isEmpty() ? m_context.msg(QStringLiteral("* No name in DB *")) : known;
    } else {
        ++m_counts.added;
    }
}

QByteArray SatcoDXReader::realigned(QByteArrayView record)
{
    const qsizetype at = record.indexOf("MPG2");
    // Column 31 or later: at least one character too many before it.
    if (at < 30)
        return record.toByteArray();
    // Columns 1 to 28 are kept, and column 29 on is taken from the byte before "MPG2". With "MPG2"
    // at index 32, bytes 28 to 30 are dropped, the type letter lands in column 29 and "MPG2" in
    // column 30.
    QByteArray result = record.first(28).toByteArray();
    result += record.sliced(at - 1).first(std::min<qsizetype>(123, record.size() - (at - 1)));
    if (record.size() > 151)
        result += record.sliced(151);
    return result;
}

void SatcoDXReader::takePositionFromName(QByteArray &record)
{
    if (field(record, 52, 4) != "0000")
        return;
    const QByteArrayView name = field(record, 11, 18);
    if (!name.contains("\xB0"
                       "E")
        && !name.contains("\xB0"
                          "O")
        && !name.contains("\xB0"
                          "W"))
        return;
    const qsizetype degree = name.indexOf('\xB0');
    // In UTF-8 the sign is C2 B0.
    const qsizetype end = degree > 0 && name.at(degree - 1) == '\xC2' ? degree - 1 : degree;
    // Walks back over digits, commas and points before the sign. For example, "19,2" with east
    // becomes "192" and then "0192", "13.0" becomes "130", and "28" becomes "280".
    qsizetype start = end;
    while (start > 0 && QByteArrayView("0123456789,.").contains(name.at(start - 1)))
        --start;
    QByteArray number = name.sliced(start, end - start).toByteArray();
    if (number.contains(','))
        number.replace(",", "");
    else if (number.contains('.'))
        number.replace(".", "");
    else
        number = number.trimmed() + '0';
    // Only a "W" after the sign is west: "30,0" with "W" gives 300, and 3600 minus 300 gives
    // "3300".
    if (degree + 1 < name.size() && name.at(degree + 1) == 'W')
        number = QByteArray::number(3600 - satcodx::number(number).value_or(0));
    // The result is padded to four characters and cut to four, so "192" becomes "0192" and "12345"
    // becomes "1234".
    number = number.rightJustified(4, '0').left(4);
    // Index 51 is column 52, the position field, which held four bytes since it read "0000".
    record.replace(51, 4, number);
}

std::optional<QString> SatcoDXReader::rejectReason(QByteArrayView record)
{
    CheckedNumbers numbers;
    // The same checks readRecord applies; the numbers they parse are dropped here.
    if (const char *reason = rejection(record, numbers))
        return QString::fromLatin1(reason);
    return std::nullopt;
}

const char *SatcoDXReader::rejection(QByteArrayView record, CheckedNumbers &numbers)
{
    const QByteArrayView type = field(record, 29, 1);
    if (type != "T" && type != "R")
        return "Channeltype not T or R";
    if (field(record, 30, 3) != "MPG")
        return "Broadcastsystem not MPG";
    struct Numeric
    {
        int column;
        int width;
        const char *reason;
        // Null for the polarisation, which is no number.
        qint32 CheckedNumbers::*value;
    };
    static constexpr Numeric numeric[] = {
        {52, 4, "Invalid Satpos", &CheckedNumbers::position},
        {34, 9, "Invalid Frequency", &CheckedNumbers::frequency},
        {43, 1, "Invalid Polarisation", nullptr},
        {75, 1, "Invalid FEC", &CheckedNumbers::fec},
        {88, 5, "Invalid SID", &CheckedNumbers::sid},
        {93, 5, "Invalid NID", &CheckedNumbers::onid},
        {98, 5, "Invalid TSID", &CheckedNumbers::tsid},
    };
    // Checks run in table order and the first failure's reason is returned, so an invalid position
    // is reported before an invalid frequency.
    for (const Numeric &check : numeric) {
        const QByteArrayView value = field(record, check.column, check.width);
        if (!check.value) {
            // Any character but "_" is a polarisation.
            if (value.size() != 1 || value == "_")
                return check.reason;
            continue;
        }
        // The FEC field is one character mapped by fecOfColumn, not a decimal number.
        if (check.value == &CheckedNumbers::fec) {
            const std::optional<qint32> fec = value.size() == 1 ? satcodx::fecOfColumn(value.front()) : std::nullopt;
            if (!fec)
                return check.reason;
            numbers.fec = *fec;
            continue;
        }
        const std::optional<qint32> parsed = satcodx::number(value);
        if (!parsed)
            return check.reason;
        // The pointer to member stores the parsed value in its field of numbers.
        numbers.*check.value = *parsed;
    }
    return nullptr;
}

qint32 SatcoDXReader::translated(qint32 code, QByteArrayView text)
{
    // The table is consulted once per distinct code; a real code that is not a number leaves the
    // code unchanged.
    auto known = m_translated.constFind(code);
    if (known == m_translated.cend()) {
        const QString real = m_table.realCode(QString::fromLatin1(text));
        known = m_translated.insert(code, satcodx::number(QByteArrayView(real.toLatin1())).value_or(code));
    }
    return *known;
}

QString SatcoDXReader::language(QByteArrayView field)
{
    // The length goes in the top byte and up to three bytes below it, so "ab" and "ab\0" get
    // different keys; a fourth byte would overlap the length.
    quint32 key = quint32(field.size()) << 24;
    for (qsizetype i = 0; i < field.size(); ++i)
        key |= quint32(static_cast<unsigned char>(field.at(i))) << (8 * i);
    auto known = m_languages.constFind(key);
    if (known == m_languages.cend())
        known = m_languages.insert(key, satcodx::decode(field).toLower());
    return *known;
}

void SatcoDXReader::readRecord(QByteArrayView read)
{
    ++m_counts.records;
    // Most records need no change: they are read where they are. Where the
    // channel type is followed by "MPG2" the first "MPG2" is before column
    // 31, so the search is only needed for the others.
    QByteArray changed;
    QByteArrayView record = read;
    // The cheap column test runs first, so the search runs only for records without "MPG2" at
    // column 30.
    if (field(read, 30, 4) != "MPG2" && read.indexOf("MPG2") >= 30) {
        changed = realigned(read);
        record = changed;
    }
    if (field(record, 52, 4) == "0000") {
        if (changed.isEmpty())
            changed = read.toByteArray();
        takePositionFromName(changed);
        record = changed;
    }
    CheckedNumbers numbers;
    if (const char *reason = rejection(record, numbers)) {
        ++m_counts.skipped;
        m_context.writeLog(LogSeverity::Info,
            m_context.msg(QStringLiteral("SatcoDX record skipped. Reason:"))
                + m_context.msg(QString::fromLatin1(reason)));
        m_context.writeLog(LogSeverity::Info,
            m_context.msg(QStringLiteral("- Satcodx entry: "))
                + satcodx::decode(record.first(std::min<qsizetype>(127, record.size()))));
        return;
    }

    SatcoDXEntry entry;
    // Index 28 is column 29, which rejection has checked to be "T" or "R".
    entry.typeLetter = record.at(28);
    // The records of a file mostly share their satellite and transponder.
    const QByteArrayView satelliteName = field(record, 11, 18);
    if (satelliteName != m_satelliteBytes) {
        m_satelliteBytes = satelliteName.toByteArray();
        m_satelliteName = satcodx::decode(satelliteName).trimmed();
    }
    entry.satelliteName = m_satelliteName;
    // The two parts are decoded together: a character's UTF-8 bytes may
    // straddle them.
    const QByteArrayView first = beforeNul(field(record, 44, 8));
    const QByteArrayView second = beforeNul(field(record, 116, 41));
    // Both parts fit at their full field widths.
    std::array<char, 8 + 41> name;
    std::copy(first.begin(), first.end(), name.begin());
    std::copy(second.begin(), second.end(), name.begin() + first.size());
    entry.name = satcodx::decode(QByteArrayView(name.data(), first.size() + second.size()));
    // Only trailing spaces are removed; leading ones stay.
    qsizetype nameEnd = entry.name.size();
    while (nameEnd > 0 && entry.name.at(nameEnd - 1) == QLatin1Char(' '))
        --nameEnd;
    entry.name.truncate(nameEnd);
    entry.positionCode = translated(numbers.position, field(record, 52, 4));
    entry.frequency = numbers.frequency;
    // Polarisation "0" gives 1, and any other accepted character gives 0.
    entry.polarisation = field(record, 43, 1) == "0" ? 1 : 0;
    // The field holds thousands, so "27500" gives 27500000; a blank or invalid field gives 0.
    entry.symbolRate = satcodx::number(field(record, 70, 5)).value_or(0) * 1000;
    entry.fec = numbers.fec;
    // A "_" in a PID is no digit, so it fails the number as well.
    const std::optional<qint32> videoPid = satcodx::number(field(record, 76, 4));
    const std::optional<qint32> audioPid = satcodx::number(field(record, 80, 4));
    const std::optional<qint32> pcrPid = satcodx::number(field(record, 84, 4));
    // PIDs are kept only when all three parse; otherwise all three stay empty.
    if (videoPid && audioPid && pcrPid) {
        entry.videoPid = videoPid;
        entry.audioPid = audioPid;
        entry.pcrPid = pcrPid;
    }
    entry.sid = numbers.sid;
    entry.onid = numbers.onid;
    entry.tsid = numbers.tsid;
    entry.language = language(field(record, 103, 3));
    const TransponderKey transponder {entry.tsid, entry.frequency, entry.positionCode, entry.onid};
    auto known = m_namespaces.constFind(transponder);
    // CalcNamespace runs once per transponder key, and its text result is stored as an integer.
    if (known == m_namespaces.cend())
        known = m_namespaces.insert(transponder,
            CalcNamespace(QStringLiteral("s"), QString::number(entry.tsid), QString::number(entry.frequency),
                QString::number(entry.positionCode), QString::number(entry.onid))
                .toInt());
    entry.dvbNamespace = *known;

    const qsizetype seen = m_seen.size();
    // The set counts unique services across all files read, keyed by sid, namespace, tsid, onid
    // and type letter.
    m_seen.insert({entry.sid, entry.dvbNamespace, entry.tsid, entry.onid, entry.typeLetter});
    if (m_seen.size() > seen)
        ++m_counts.unique;
    ++(entry.typeLetter == 'T' ? m_counts.tv : m_counts.radio);
    // sequence is the 1-based count of accepted records so far, across files: the fifth record
    // after one skip gets 4.
    entry.sequence = m_counts.records - m_counts.skipped;
    m_entries.push_back(std::move(entry));
    // This must follow push_back, since fetchAhead works on the last entry.
    fetchAhead();
}

} // namespace kestrow
