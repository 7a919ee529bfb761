#pragma once

#include "core/service.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

#include <optional>

namespace kestrow {

// The cells of the services and bouquets lists a spreadsheet opens: one
// line per record, ";" between the cells. A cell holding ";" or a double
// quote is quoted as spreadsheets quote it ("a;b" as "\"a;b\"", a quote doubled).
namespace listcells {

// The twenty cells that describe a service, as both lists write them.
inline constexpr int ServiceCellCount = 20;
inline constexpr int BouquetCellCount = 24;
// Where the service's cells start in a line of the bouquets list.
inline constexpr int BouquetServiceOffset = 4;
// The flags the lists carry; the others stay the file's.
inline constexpr qint32 ListedFlags = 127;

// The cells of a line; they view the line's bytes, or `unquoted` where the
// line quotes a cell.
using Cells = QVarLengthArray<QByteArrayView, BouquetCellCount + 1>;
[[nodiscard]] Cells cellsOf(QByteArrayView line, QByteArray &unquoted);
// Whether a text cell is quoted: it holds ";" or a double quote.
[[nodiscard]] bool needsQuotes(QByteArrayView text);
// The quoted cell of a text, its double quotes doubled.
[[nodiscard]] QByteArray quoted(QByteArrayView text);

[[nodiscard]] QString servicesHeading();
[[nodiscard]] QString bouquetsHeading();

// The FEC cell of a code: "auto", "none", a code rate as "FEC 3/4" (a
// spreadsheet keeps it as text, where it would take "3/4" for a date), or
// the number of a code without a name.
[[nodiscard]] QByteArray fecCell(qint32 fec);
// The code of a FEC cell: the forms above, a bare code rate (" 3/4") or a
// code number; a blank cell is automatic. Nothing for a cell that is none
// of these, such as a date a spreadsheet made of a code rate.
[[nodiscard]] std::optional<qint32> fecOfCell(QByteArrayView cell);
// Tenths of a degree from a position cell: "19,2", "-30,0", "1.920,0" or
// "19.2"; nothing for a cell that is no number or beyond 32 bits in tenths.
[[nodiscard]] std::optional<qint32> positionOfCell(QByteArrayView cell);

// The 1-based number of the first column that fails its number check (a
// character a number does not hold, or a value that is no 32-bit number)
// or holds no FEC, or nothing. A blank cell passes and reads as 0.
[[nodiscard]] std::optional<int> failingServiceColumn(const Cells &cells);
[[nodiscard]] std::optional<int> failingBouquetColumn(const Cells &cells);

// The key of a line's service, its cells starting at `offset`.
[[nodiscard]] ServiceKey keyOfCells(const Cells &cells, int offset);
// Writes a line's service cells (starting at `offset`) into the service.
void applyCells(Service &service, const Cells &cells, int offset);

} // namespace listcells

} // namespace kestrow
