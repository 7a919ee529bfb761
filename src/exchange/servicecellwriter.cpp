/*
 * Writes a service as one line of ";"-separated cells into a ByteWriter. append emits the cells in
 * a fixed order. It takes the position and satellite-name pair from positionCells, which caches it
 * per position so that the set's position list is searched once for each position.
 */
#include "exchange/servicecellwriter.h"

#include "core/bytewriter.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "exchange/listcells.h"

namespace kestrow {

void ServiceCellWriter::append(ByteWriter &out, const Service &service)
{
    const auto number = [&](qint64 value) {
        out.appendDecimal(value);
        out += ';';
    };
    // A name holding ";" would move the cells behind it.
    if (service.name().contains(QLatin1Char(';')) || service.name().contains(QLatin1Char('"')))
        out += listcells::quoted(service.rawName());
    else
        service.appendRawName(out);
    out += ';';
    out += listcells::needsQuotes(service.package()) ? listcells::quoted(service.package()) : service.package();
    out += ';';
    number(service.type);
    out += positionCells(service.position);
    out += ';';
    number(service.frequency);
    number(service.symbolRate);
    out += service.polarisation() != 0 ? "V;" : "H;";
    out += listcells::fecCell(service.fec());
    out += ';';
    number(service.sid);
    number(service.tsid);
    number(service.onid);
    number(service.dvbNamespace);
    // A service without a number leaves its cell empty but keeps the separator.
    if (service.number)
        out.appendDecimal(*service.number);
    out += ';';
    number(service.videoPid);
    number(service.audioPid);
    number(service.teletextPid);
    number(service.pcrPid);
    number(service.ac3Pid);
    // Only the bits in ListedFlags are written; this last cell has no trailing separator.
    out.appendDecimal(service.flags & listcells::ListedFlags);
}

const QByteArray &ServiceCellWriter::positionCells(qint32 position)
{
    auto cells = m_positionCells.find(position);
    if (cells == m_positionCells.end()) {
        const int row = m_set.positions().find(position);
        const QString name = row >= 0 ? m_set.positions().at(row).name : QString();
        // A position without a name in the set's list gets its number as the name cell.
        const QByteArray nameCell = name.isEmpty() ? QByteArray::number(position) : name.toUtf8();
        cells = m_positionCells.insert(position,
            numbers::formatPosition(position).toUtf8() + ';'
                + (listcells::needsQuotes(nameCell) ? listcells::quoted(nameCell) : nameCell));
    }
    return *cells;
}

} // namespace kestrow
