/*
 * Keeps settings in a hash keyed by the lower-cased name, so lookups ignore case while allNames()
 * gives each name as first written.
 */
#include "core/memorysettingsbackend.h"

namespace kestrow {

std::optional<QVariant> MemorySettingsBackend::value(const QString &name) const
{
    const auto it = m_values.constFind(name.toLower());
    if (it == m_values.cend())
        return std::nullopt;
    return it->value;
}

void MemorySettingsBackend::setValue(const QString &name, const QVariant &value)
{
    const QString key = name.toLower();
    auto it = m_values.find(key);
    // Overwriting keeps the first spelling: setting "Width" then "WIDTH" leaves "Width" in
    // allNames().
    if (it == m_values.end())
        m_values.insert(key, {name, value});
    else
        it->value = value;
}

void MemorySettingsBackend::remove(const QString &name)
{
    m_values.remove(name.toLower());
}

QStringList MemorySettingsBackend::allNames() const
{
    QStringList names;
    names.reserve(m_values.size());
    // The order follows the hash, not the order of insertion.
    for (const Stored &stored : m_values)
        names.append(stored.name);
    return names;
}

} // namespace kestrow
