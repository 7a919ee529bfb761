#include "exchange/satcodxreader.h"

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

namespace kestrow {

namespace {

using satcodx::field;

// The part of a name field up to its first NUL.
QByteArrayView beforeNul(QByteArrayView part)
{
    const qsizetype nul = part.indexOf('\0');
    return nul < 0 ? part : part.first(nul);
}

bool isBareName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

SatcoDXReader::SatcoDXReader(const Context &context, const SatcoDXTranslationTable &table, const FileSet &set,
    std::vector<SatcoDXEntry> &entries)
    : m_context(context)
    , m_table(table)
    , m_set(set)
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
        readData(file.readAll());
    }
}

void SatcoDXReader::readData(QByteArrayView data)
{
    SatcoDXRecordReader reader(data);
    m_entries.reserve(m_entries.size() + static_cast<size_t>(data.size() / satcodx::BlockLength));
    for (QByteArrayView record; reader.next(record);)
        readRecord(record);
}

QByteArray SatcoDXReader::realigned(QByteArrayView record)
{
    const qsizetype at = record.indexOf("MPG2");
    // Column 31 or later: at least one character too many before it.
    if (at < 30)
        return record.toByteArray();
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
    if (degree + 1 < name.size() && name.at(degree + 1) == 'W')
        number = QByteArray::number(3600 - satcodx::number(number).value_or(0));
    number = number.rightJustified(4, '0').left(4);
    record.replace(51, 4, number);
}

std::optional<QString> SatcoDXReader::rejectReason(QByteArrayView record)
{
    const QByteArrayView type = field(record, 29, 1);
    if (type != "T" && type != "R")
        return QStringLiteral("Channeltype not T or R");
    if (field(record, 30, 3) != "MPG")
        return QStringLiteral("Broadcastsystem not MPG");
    struct Numeric
    {
        int column;
        int width;
        const char *reason;
    };
    static constexpr Numeric numeric[] = {
        {52, 4, "Invalid Satpos"},
        {34, 9, "Invalid Frequency"},
        {43, 1, "Invalid Polarisation"},
        {75, 1, "Invalid FEC"},
        {88, 5, "Invalid SID"},
        {93, 5, "Invalid NID"},
        {98, 5, "Invalid TSID"},
    };
    for (const Numeric &check : numeric) {
        const QByteArrayView value = field(record, check.column, check.width);
        // Any character but "_" is a polarisation; the others are numbers.
        const bool valid = check.column == 43 ? value.size() == 1 && value != "_" : satcodx::number(value).has_value();
        if (!valid)
            return QString::fromLatin1(check.reason);
    }
    return std::nullopt;
}

qint32 SatcoDXReader::translated(qint32 code, QByteArrayView text)
{
    auto known = m_translated.constFind(code);
    if (known == m_translated.cend()) {
        const QString real = m_table.realCode(QString::fromLatin1(text));
        known = m_translated.insert(code, satcodx::number(QByteArrayView(real.toLatin1())).value_or(code));
    }
    return *known;
}

void SatcoDXReader::readRecord(QByteArrayView read)
{
    ++m_counts.records;
    // Most records need no change: they are read where they are.
    QByteArray changed;
    QByteArrayView record = read;
    if (read.indexOf("MPG2") >= 30) {
        changed = realigned(read);
        record = changed;
    }
    if (field(record, 52, 4) == "0000") {
        if (changed.isEmpty())
            changed = read.toByteArray();
        takePositionFromName(changed);
        record = changed;
    }
    if (const std::optional<QString> reason = rejectReason(record)) {
        ++m_counts.skipped;
        m_context.writeLog(LogSeverity::Info,
            m_context.msg(QStringLiteral("SatcoDX record skipped. Reason:")) + m_context.msg(*reason));
        m_context.writeLog(LogSeverity::Info,
            m_context.msg(QStringLiteral("- Satcodx entry: "))
                + satcodx::decode(record.first(std::min<qsizetype>(127, record.size()))));
        return;
    }

    SatcoDXEntry entry;
    entry.typeLetter = record.at(28);
    // The records of a file mostly share their satellite and transponder.
    const QByteArrayView satelliteName = field(record, 11, 18);
    if (satelliteName != m_satelliteBytes) {
        m_satelliteBytes = satelliteName.toByteArray();
        m_satelliteName = satcodx::decode(satelliteName).trimmed();
    }
    entry.satelliteName = m_satelliteName;
    QByteArray name = beforeNul(field(record, 44, 8)).toByteArray();
    name += beforeNul(field(record, 116, 41));
    entry.name = satcodx::decode(name);
    while (entry.name.endsWith(QLatin1Char(' ')))
        entry.name.chop(1);
    entry.positionCode = translated(*satcodx::number(field(record, 52, 4)), field(record, 52, 4));
    entry.frequency = *satcodx::number(field(record, 34, 9));
    entry.polarisation = field(record, 43, 1) == "0" ? 1 : 0;
    entry.symbolRate = satcodx::number(field(record, 70, 5)).value_or(0) * 1000;
    const qint32 fec = *satcodx::number(field(record, 75, 1));
    entry.fec = fec == 7 ? 5 : fec == 5 ? 4 : fec;
    const QByteArrayView pids[] = {field(record, 76, 4), field(record, 80, 4), field(record, 84, 4)};
    if (std::all_of(std::begin(pids), std::end(pids),
            [](QByteArrayView pid) { return !pid.contains('_') && satcodx::number(pid).has_value(); })) {
        entry.videoPid = satcodx::number(pids[0]);
        entry.audioPid = satcodx::number(pids[1]);
        entry.pcrPid = satcodx::number(pids[2]);
    }
    entry.sid = *satcodx::number(field(record, 88, 5));
    entry.onid = *satcodx::number(field(record, 93, 5));
    entry.tsid = *satcodx::number(field(record, 98, 5));
    entry.language = satcodx::decode(field(record, 103, 3)).toLower();
    const TransponderKey transponder {entry.tsid, entry.frequency, entry.positionCode, entry.onid};
    auto known = m_namespaces.constFind(transponder);
    if (known == m_namespaces.cend())
        known = m_namespaces.insert(transponder,
            CalcNamespace(QStringLiteral("s"), QString::number(entry.tsid), QString::number(entry.frequency),
                QString::number(entry.positionCode), QString::number(entry.onid))
                .toInt());
    entry.dvbNamespace = *known;

    const qsizetype seen = m_seen.size();
    m_seen.insert({entry.sid, entry.dvbNamespace, entry.tsid, entry.onid, entry.typeLetter});
    if (m_seen.size() > seen)
        ++m_counts.unique;
    ++(entry.typeLetter == 'T' ? m_counts.tv : m_counts.radio);
    const int row = m_set.services().findKey(entry.serviceKey());
    if (row >= 0) {
        const QString &known = m_set.services().at(row).name();
        entry.nameInSet = known.isEmpty() ? m_context.msg(QStringLiteral("* No name in DB *")) : known;
    } else {
        ++m_counts.added;
    }
    entry.sequence = m_counts.records - m_counts.skipped;
    m_entries.push_back(std::move(entry));
}

} // namespace kestrow
