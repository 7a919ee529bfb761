#pragma once

#include "core/service.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

#include <optional>

namespace kestrow {

// The cells of the services and bouquets lists a spreadsheet opens: one
// line per record, ";" between the cells, no quoting.
namespace listcells {

// The twenty cells that describe a service, as both lists write them.
inline constexpr int ServiceCellCount = 20;
inline constexpr int BouquetCellCount = 24;
// Where the service's cells start in a line of the bouquets list.
inline constexpr int BouquetServiceOffset = 4;
// The flags the lists carry; the others stay the file's.
inline constexpr qint32 ListedFlags = 127;

// The cells of a line; they view the line's bytes.
using Cells = QVarLengthArray<QByteArrayView, BouquetCellCount + 1>;
[[nodiscard]] Cells cellsOf(QByteArrayView line);

[[nodiscard]] QString servicesHeading();
[[nodiscard]] QString bouquetsHeading();

[[nodiscard]] QByteArrayView fecCell(qint32 fec);
[[nodiscard]] qint32 fecOfCell(QByteArrayView cell);
// Tenths of a degree from a position cell: "19,2", "-30,0", "1.920,0" or
// "19.2"; nothing for a cell that is no number or beyond 32 bits in tenths.
[[nodiscard]] std::optional<qint32> positionOfCell(QByteArrayView cell);

// The 1-based number of the first column that fails its number check (a
// character a number does not hold, or a value that is no 32-bit number),
// or nothing. A blank cell passes and reads as 0.
[[nodiscard]] std::optional<int> failingServiceColumn(const Cells &cells);
[[nodiscard]] std::optional<int> failingBouquetColumn(const Cells &cells);

// The key of a line's service, its cells starting at `offset`.
[[nodiscard]] ServiceKey keyOfCells(const Cells &cells, int offset);
// Writes a line's service cells (starting at `offset`) into the service.
void applyCells(Service &service, const Cells &cells, int offset);

} // namespace listcells

} // namespace kestrow
