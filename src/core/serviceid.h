#pragma once

#include <QHashFunctions>
#include <QtGlobal>

#include <compare>

namespace kestrow {

// The identity of a service in its set: given out from 1 upwards when the
// service enters the set and never changed or given again while it is
// there. 0 is no service (an entry whose service is not in the set).
class ServiceId
{
public:
    constexpr ServiceId() = default;
    constexpr explicit ServiceId(qint32 value)
        : m_value(value)
    { }

    [[nodiscard]] constexpr qint32 value() const { return m_value; }
    [[nodiscard]] constexpr bool isNone() const { return m_value == 0; }
    // The id given out after this one.
    [[nodiscard]] constexpr ServiceId next() const { return ServiceId(m_value + 1); }

    friend constexpr bool operator==(ServiceId, ServiceId) = default;
    friend constexpr auto operator<=>(ServiceId, ServiceId) = default;

private:
    qint32 m_value = 0;
};

[[nodiscard]] inline size_t qHash(ServiceId id, size_t seed = 0) noexcept
{
    return ::qHash(id.value(), seed);
}

} // namespace kestrow
