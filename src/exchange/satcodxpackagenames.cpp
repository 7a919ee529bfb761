#include "exchange/satcodxpackagenames.h"

#include "core/context.h"
#include "core/numbers.h"
#include "core/text.h"
#include "exchange/listcells.h"

#include <QList>

#include <cmath>

namespace kestrow {

namespace {

constexpr int Columns = 20;

bool onlyOf(QByteArrayView cell, QByteArrayView allowed)
{
    for (const char c : cell) {
        if ((c < '0' || c > '9') && !allowed.contains(c))
            return false;
    }
    return true;
}

// The first column (1-based) whose cell is not the number it must be, or 0.
int badColumn(const QList<QByteArray> &cells)
{
    const auto cell = [&cells](int column) {
        return column <= cells.size() ? QByteArrayView(cells.at(column - 1)) : QByteArrayView();
    };
    if (!onlyOf(cell(3), "-"))
        return 3;
    if (!onlyOf(cell(4), ",-."))
        return 4;
    // The frequency must be stored as a whole number, which the
    // column's characters alone do not ensure.
    if (!cell(6).isEmpty() && !numbers::parseDecimal(cell(6)))
        return 6;
    for (int column = 10; column <= Columns; ++column) {
        if (!onlyOf(cell(column), "-"))
            return column;
    }
    return 0;
}

// A position such as "19,2" or "330,0" in tenths; thousands points are left
// out. A west position written as negative ("-30,0", as the list has it for
// a service the SatcoDX import added) comes as the code has it, 3300.
qint32 tenths(QByteArrayView cell)
{
    QByteArray number = cell.toByteArray();
    number.replace('.', QByteArray());
    number.replace(',', '.');
    const auto value = static_cast<qint32>(std::lround(number.toDouble() * 10));
    return value < 0 && value > -3600 ? value + 3600 : value;
}

// The cells of a line: TAB between them, or ";" as the program's own export
// writes them (quoted where a spreadsheet quotes them).
QList<QByteArray> cellsOf(const QByteArray &line, char separator)
{
    if (separator == '\t')
        return line.split('\t');
    QByteArray unquoted;
    QList<QByteArray> cells;
    for (const QByteArrayView cell : listcells::cellsOf(line, unquoted))
        cells.append(cell.toByteArray());
    return cells;
}

bool isHeading(const QList<QByteArray> &heading)
{
    return heading.size() == Columns && heading.at(1) == "Package" && heading.at(Columns - 1) == "Flags";
}

} // namespace

std::optional<SatcoDXPackageNames> SatcoDXPackageNames::parse(
    const Context &context, QByteArrayView content, const QString &fileName)
{
    QList<QByteArray> lines = content.toByteArray().split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // The line break that ends the last line starts no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() < 2)
        return std::nullopt;
    char separator = '\t';
    if (!isHeading(cellsOf(lines.first(), separator))) {
        separator = ';';
        if (!isHeading(cellsOf(lines.first(), separator)))
            return std::nullopt;
    }

    context.logMsg(LogSeverity::Info,
        QStringLiteral("Starting append SatcoDX entries with packagenames from exported services file \"%\""),
        {fileName});
    SatcoDXPackageNames names;
    names.m_lines = static_cast<int>(lines.size()) - 1;
    for (int n = 1; n < lines.size(); ++n) {
        const QList<QByteArray> cells = cellsOf(lines.at(n), separator);
        if (const int column = badColumn(cells)) {
            ++names.m_errorLines;
            context.logMsg(LogSeverity::Info,
                QStringLiteral("SatcodDx import, appending package names: error in line %, column %"),
                {QString::number(n), QString::number(column)});
            continue;
        }
        const auto cell = [&cells](int column) {
            return column <= cells.size() ? QByteArrayView(cells.at(column - 1)) : QByteArrayView();
        };
        const Key key {
            tenths(cell(4)), numbers::parseDecimal(cell(6)).value_or(0), numbers::parseDecimal(cell(10)).value_or(0)};
        // The first line of a service counts.
        if (!names.m_packages.contains(key))
            names.m_packages.insert(key, CleanServiceName(cell(2)));
    }
    return names;
}

int SatcoDXPackageNames::apply(std::vector<SatcoDXEntry> &entries) const
{
    int named = 0;
    for (SatcoDXEntry &entry : entries) {
        const auto found = m_packages.constFind(Key {entry.positionCode, entry.frequency, entry.sid});
        if (found != m_packages.cend()) {
            entry.package = *found;
            ++named;
        }
    }
    return named;
}

} // namespace kestrow
