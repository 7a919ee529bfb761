#include "exchange/listcells.h"

#include "core/fec.h"
#include "core/numbers.h"
#include "core/text.h"

#include <array>
#include <cmath>
#include <limits>
#include <span>

namespace kestrow::listcells {

namespace {

// 1-based columns of the services list.
enum ServiceColumn {
    Name = 1,
    Package,
    Type,
    Position,
    SatelliteName,
    Frequency,
    SymbolRate,
    Polarisation,
    Fec,
    Sid,
    Tsid,
    Onid,
    Namespace,
    Number,
    VideoPid,
    AudioPid,
    TeletextPid,
    PcrPid,
    Ac3Pid,
    Flags,
};

const std::array<const char *, ServiceCellCount> serviceHeadings
    = {"Service Name", "Package", "Type", "Satellite position", "Satellite name", "Frequency", "Symbolrate",
        "Polarization", "FEC", "Service ID", "Transponder ID", "Network ID", "Namespace", "Channelnumber", "Video PID",
        "Audio PID", "Teletext PID", "PCR PID", "AC3 PID", "Flags"};

QByteArrayView cellAt(const Cells &cells, int column)
{
    return column - 1 < cells.size() ? cells.at(column - 1) : QByteArrayView();
}

bool passesNumberCheck(QByteArrayView cell, bool position)
{
    for (const char c : cell) {
        if ((c >= '0' && c <= '9') || c == '-')
            continue;
        if (position && (c == ',' || c == '.'))
            continue;
        return false;
    }
    return true;
}

// A cell the lists read as a number: the check passed, so it holds digits
// and "-" only, and a cell that is not empty holds a number in range.
qint32 numberOf(QByteArrayView cell)
{
    return numbers::parseDecimal(cell).value_or(0);
}

// A blank cell reads as 0; any other must be a number the set can hold.
bool isReadable(QByteArrayView cell, bool position)
{
    if (cell.trimmed().isEmpty())
        return true;
    return position ? positionOfCell(cell).has_value() : numbers::parseDecimal(cell).has_value();
}

std::optional<int> firstFailing(
    const Cells &cells, std::span<const int> checkedColumns, int positionColumn, int fecColumn, int cellCount)
{
    for (const int column : checkedColumns) {
        // A line with fewer cells than the heading fails at its first missing column.
        if (column > cells.size() && column <= cellCount)
            return column;
        const QByteArrayView cell = cellAt(cells, column);
        if (column == fecColumn) {
            if (!fecOfCell(cell))
                return column;
            continue;
        }
        if (!passesNumberCheck(cell, column == positionColumn) || !isReadable(cell, column == positionColumn))
            return column;
    }
    return std::nullopt;
}

} // namespace

Cells cellsOf(QByteArrayView line, QByteArray &unquoted)
{
    Cells cells;
    if (!line.contains('"')) {
        qsizetype start = 0;
        for (qsizetype end = line.indexOf(';'); end >= 0; end = line.indexOf(';', start)) {
            cells.append(line.sliced(start, end - start));
            start = end + 1;
        }
        cells.append(line.sliced(start));
        return cells;
    }
    // The cells are gathered first and viewed afterwards: the buffer may
    // move while it grows.
    unquoted.clear();
    unquoted.reserve(line.size());
    QVarLengthArray<qsizetype, BouquetCellCount + 2> ends;
    qsizetype at = 0;
    while (true) {
        if (at < line.size() && line.at(at) == '"') {
            // A quoted cell runs to the quote that is not doubled; what
            // follows it up to the next ";" still belongs to the cell.
            for (++at; at < line.size(); ++at) {
                if (line.at(at) != '"') {
                    unquoted += line.at(at);
                } else if (at + 1 < line.size() && line.at(at + 1) == '"') {
                    unquoted += '"';
                    ++at;
                } else {
                    ++at;
                    break;
                }
            }
        }
        const qsizetype end = line.indexOf(';', at);
        unquoted += line.sliced(at, (end < 0 ? line.size() : end) - at);
        ends.append(unquoted.size());
        if (end < 0)
            break;
        at = end + 1;
    }
    qsizetype start = 0;
    for (const qsizetype end : ends) {
        cells.append(QByteArrayView(unquoted).sliced(start, end - start));
        start = end;
    }
    return cells;
}

bool needsQuotes(QByteArrayView text)
{
    return text.contains(';') || text.contains('"');
}

QByteArray quoted(QByteArrayView text)
{
    QByteArray cell = text.toByteArray();
    cell.replace("\"", "\"\"");
    return '"' + cell + '"';
}

QString servicesHeading()
{
    QStringList headings;
    for (const char *heading : serviceHeadings)
        headings.append(QString::fromLatin1(heading));
    return headings.join(QLatin1Char(';'));
}

QString bouquetsHeading()
{
    QStringList headings {QStringLiteral("Bouquetnumber"), QStringLiteral("Sequence nr in Bouquet"),
        QStringLiteral("Bouquet Type"), QStringLiteral("Bouquet Name")};
    for (const char *heading : serviceHeadings)
        headings.append(QString::fromLatin1(heading));
    // Each heading but the last carries an apostrophe.
    for (qsizetype i = 0; i + 1 < headings.size(); ++i)
        headings[i] += QLatin1Char('\'');
    return headings.join(QLatin1Char(';'));
}

QByteArray fecCell(qint32 fec)
{
    if (fec == fec::Auto)
        return QByteArrayLiteral("auto");
    if (fec == fec::None)
        return QByteArrayLiteral("none");
    if (const std::optional<QByteArrayView> rate = fec::rateOf(fec))
        return "FEC " + rate->toByteArray();
    return QByteArray::number(fec);
}

std::optional<qint32> fecOfCell(QByteArrayView cell)
{
    // Trimmed as text: a spreadsheet may put a no-break space before the rate.
    QString text = QString::fromUtf8(cell).trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)
        return fec::Auto;
    if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return fec::None;
    if (text.startsWith(QLatin1String("FEC"), Qt::CaseInsensitive))
        text = text.sliced(3).trimmed();
    const QByteArray bytes = text.toLatin1();
    if (const std::optional<qint32> code = fec::codeOfRate(bytes))
        return code;
    // A code without a name comes back as its number.
    if (passesNumberCheck(bytes, false))
        return numbers::parseDecimal(bytes);
    return std::nullopt;
}

std::optional<qint32> positionOfCell(QByteArrayView cell)
{
    QByteArray text = cell.trimmed().toByteArray();
    // The lists write a decimal comma and a thousands point; a spreadsheet
    // set to English gives the point as decimal and no comma.
    if (text.contains(','))
        text = text.replace(".", "").replace(',', '.');
    bool ok = false;
    const double degrees = text.toDouble(&ok);
    if (!ok || !std::isfinite(degrees))
        return std::nullopt;
    const double tenths = degrees * 10 + (degrees < 0 ? -0.5 : 0.5);
    // Converting a value beyond 32 bits is undefined; such a cell is no position.
    if (tenths <= double(std::numeric_limits<qint32>::min()) - 1
        || tenths >= double(std::numeric_limits<qint32>::max()) + 1)
        return std::nullopt;
    return static_cast<qint32>(tenths);
}

std::optional<int> failingServiceColumn(const Cells &cells)
{
    static constexpr std::array<int, 16> columns = {Type, Position, Frequency, SymbolRate, Fec, Sid, Tsid, Onid,
        Namespace, Number, VideoPid, AudioPid, TeletextPid, PcrPid, Ac3Pid, Flags};
    return firstFailing(cells, columns, Position, Fec, ServiceCellCount);
}

std::optional<int> failingBouquetColumn(const Cells &cells)
{
    // The bouquet number and the sequence number, then the service's columns.
    constexpr int o = BouquetServiceOffset;
    static constexpr std::array<int, 18> columns
        = {1, 2, Type + o, Position + o, Frequency + o, SymbolRate + o, Fec + o, Sid + o, Tsid + o, Onid + o,
            Namespace + o, Number + o, VideoPid + o, AudioPid + o, TeletextPid + o, PcrPid + o, Ac3Pid + o, Flags + o};
    return firstFailing(cells, columns, Position + o, Fec + o, BouquetCellCount);
}

ServiceKey keyOfCells(const Cells &cells, int offset)
{
    return {numberOf(cellAt(cells, Sid + offset)), numberOf(cellAt(cells, Namespace + offset)),
        numberOf(cellAt(cells, Tsid + offset)), numberOf(cellAt(cells, Onid + offset)),
        numberOf(cellAt(cells, Type + offset))};
}

void applyCells(Service &service, const Cells &cells, int offset)
{
    const auto cell = [&](int column) { return cellAt(cells, column + offset); };
    const auto value = [&](int column) { return numberOf(cell(column)); };
    service.setRawName(text::withoutControlBytes(cell(Name)));
    service.setPackage(text::withoutControlBytes(cell(Package)));
    service.type = value(Type);
    service.position = positionOfCell(cell(Position)).value_or(0);
    service.frequency = value(Frequency);
    service.symbolRate = value(SymbolRate);
    service.setPolarisation(cell(Polarisation) == "H" ? 0 : 1);
    // The line passed its checks, so its FEC cell reads.
    service.setFec(fecOfCell(cell(Fec)).value_or(fec::Auto));
    service.sid = value(Sid);
    service.tsid = value(Tsid);
    service.onid = value(Onid);
    service.dvbNamespace = value(Namespace);
    const QByteArrayView number = cell(Number);
    service.number = number.isEmpty() ? std::nullopt : std::optional<qint32>(numberOf(number));
    service.videoPid = value(VideoPid);
    service.audioPid = value(AudioPid);
    service.teletextPid = value(TeletextPid);
    service.pcrPid = value(PcrPid);
    service.ac3Pid = value(Ac3Pid);
    // The lists carry the low seven flags; the others stay as the set has them.
    service.flags = (service.flags & ~ListedFlags) | (value(Flags) & ListedFlags);
}

} // namespace kestrow::listcells
