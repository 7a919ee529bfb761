#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>

namespace kestrow {

// A local date and time kept as raw bytes: days since 30 December 1899 with
// the time of day as the fraction, an 8-byte IEEE double, least significant
// byte first. Settings written by earlier versions hold it so.
class OleDate
{
public:
    [[nodiscard]] static double toDays(const QDateTime &when);
    [[nodiscard]] static QDateTime fromDays(double days);
    [[nodiscard]] static QByteArray toBytes(const QDateTime &when);
    // Nothing when the bytes are not such a value.
    [[nodiscard]] static std::optional<QDateTime> fromBytes(const QByteArray &bytes);
};

} // namespace kestrow
