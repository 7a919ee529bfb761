/*
 * Converts a service key to and from two colon-separated reference forms, with hex() and fromHex()
 * handling every field.
 */
#include "receiver/zapreference.h"

#include <QStringList>

#include <array>

namespace kestrow::zapreference {

namespace {

// A stored value as the receiver writes it: negative numbers as their 32-bit two's complement.
QString hex(qint32 value, int digits = 0)
{
    // For example, -1 gives "FFFFFFFF", and 26 with 8 digits gives "0000001A".
    return QStringLiteral("%1").arg(quint32(value), digits, 16, QLatin1Char('0')).toUpper();
}

std::optional<qint32> fromHex(const QString &text)
{
    bool ok = false;
    const quint32 value = text.toUInt(&ok, 16);
    // Accepts up to eight hex digits, read as unsigned and kept as the same 32 bits, so "FFFFFFFF"
    // gives -1.
    if (!ok || text.isEmpty() || text.size() > 8)
        return std::nullopt;
    return static_cast<qint32>(value);
}

} // namespace

QString enigma1(const ServiceKey &key)
{
    return QStringList {hex(key.sid), hex(key.dvbNamespace, 8), hex(key.tsid), hex(key.onid), hex(key.type)}.join(
        QLatin1Char(':'));
}

QString enigma2(const ServiceKey &key)
{
    return QStringLiteral("1:0:%1:%2:%3:%4:%5:0:0:0:")
        .arg(hex(key.type), hex(key.sid), hex(key.tsid), hex(key.onid), hex(key.dvbNamespace));
}

std::optional<ServiceKey> parse(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    // SID, namespace, TSID, NID and type, by their place in each form.
    std::array<qsizetype, 5> at {};
    if (parts.size() == 5)
        at = {0, 1, 2, 3, 4};
    else if (parts.size() >= 10 && parts.at(0) == QLatin1String("1"))
        at = {3, 6, 4, 5, 2};
    else
        return std::nullopt;
    std::array<qint32, 5> values {};
    for (size_t i = 0; i < at.size(); ++i) {
        const auto value = fromHex(parts.at(at[i]));
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return ServiceKey {values[0], values[1], values[2], values[3], values[4]};
}

} // namespace kestrow::zapreference
