#include "receiver/oledate.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstring>

namespace kestrow {

namespace {

const QDate Epoch(1899, 12, 30);
constexpr double MsecsPerDay = 86400000.0;
// Far beyond any date a check is made on; keeps the conversion in range.
constexpr double MaxDays = 3000000.0;

} // namespace

double OleDate::toDays(const QDateTime &when)
{
    return static_cast<double>(Epoch.daysTo(when.date())) + when.time().msecsSinceStartOfDay() / MsecsPerDay;
}

QDateTime OleDate::fromDays(double days)
{
    const double whole = std::floor(days);
    const auto msecs = static_cast<int>(std::lround((days - whole) * MsecsPerDay));
    return QDateTime(Epoch.addDays(static_cast<qint64>(whole)), QTime::fromMSecsSinceStartOfDay(0)).addMSecs(msecs);
}

QByteArray OleDate::toBytes(const QDateTime &when)
{
    const auto bits = qToLittleEndian(std::bit_cast<quint64>(toDays(when)));
    return QByteArray(reinterpret_cast<const char *>(&bits), sizeof bits);
}

std::optional<QDateTime> OleDate::fromBytes(const QByteArray &bytes)
{
    quint64 bits = 0;
    if (bytes.size() != sizeof bits)
        return std::nullopt;
    std::memcpy(&bits, bytes.constData(), sizeof bits);
    const auto days = std::bit_cast<double>(qFromLittleEndian(bits));
    if (!std::isfinite(days) || std::abs(days) > MaxDays)
        return std::nullopt;
    return fromDays(days);
}

} // namespace kestrow
