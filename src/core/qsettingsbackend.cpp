/*
 * Keeps settings in a QSettings store behind SettingsBackend, with names that match without regard
 * to case. loadNames maps each lower-case name to the spelling found in the store, and every read,
 * write and removal goes through that map. The map is built only at construction and is then kept
 * current by setValue and remove. Keys added to the store by other means afterwards are not found.
 */
#include "core/qsettingsbackend.h"

#include <QSettings>

namespace kestrow {

QSettingsBackend::QSettingsBackend()
    : m_settings(std::make_unique<QSettings>(QStringLiteral("Varnell"), QStringLiteral("Kestrow")))
{
    loadNames();
}

QSettingsBackend::QSettingsBackend(const QString &iniFilePath)
    : m_settings(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat))
{
    loadNames();
}

QSettingsBackend::~QSettingsBackend() = default;

void QSettingsBackend::loadNames()
{
    m_names.clear();
    const QStringList keys = m_settings->allKeys();
    for (const QString &key : keys) {
        // Of two spellings already stored side by side the first one listed wins.
        const QString lower = key.toLower();
        if (!m_names.contains(lower))
            m_names.insert(lower, key);
    }
}

QString QSettingsBackend::storedName(const QString &name) const
{
    // A name with no stored spelling is returned as given.
    return m_names.value(name.toLower(), name);
}

std::optional<QVariant> QSettingsBackend::value(const QString &name) const
{
    const auto it = m_names.constFind(name.toLower());
    if (it == m_names.cend())
        return std::nullopt;
    // The stored spelling is read, whatever case the caller used.
    const QVariant stored = m_settings->value(*it);
    // A listed key that holds no valid value reads as missing too.
    if (!stored.isValid())
        return std::nullopt;
    return stored;
}

void QSettingsBackend::setValue(const QString &name, const QVariant &value)
{
    const QString lower = name.toLower();
    auto it = m_names.find(lower);
    // A new name keeps the spelling of its first write: setValue("Foo") and then setValue("FOO")
    // both write the key "Foo".
    if (it == m_names.end())
        it = m_names.insert(lower, name);
    m_settings->setValue(*it, value);
}

void QSettingsBackend::remove(const QString &name)
{
    const QString lower = name.toLower();
    // An unknown name leaves the store untouched.
    if (!m_names.remove(lower))
        return;
    // Every spelling goes, so an older one stored beside it cannot come back.
    const QStringList keys = m_settings->allKeys();
    for (const QString &key : keys) {
        if (key.toLower() == lower)
            m_settings->remove(key);
    }
}

QStringList QSettingsBackend::allNames() const
{
    // One stored spelling per lower-case name, in the hash's order.
    return m_names.values();
}

bool QSettingsBackend::sync()
{
    m_settings->sync();
    // Reports the status after the sync, so a write failure there shows up as false.
    return m_settings->status() == QSettings::NoError;
}

} // namespace kestrow
