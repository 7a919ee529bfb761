#pragma once

#include "core/settingsbackend.h"

#include <QHash>

#include <memory>

class QSettings;

namespace kestrow {

// The user's settings through QSettings: the registry key Varnell\Kestrow on
// Windows, an INI file elsewhere. QSettings compares names with case on most
// platforms, so every name is mapped to the stored name that matches it
// without regard to case.
class QSettingsBackend final : public SettingsBackend
{
public:
    // The per-user store of the organisation "Varnell", application "Kestrow".
    QSettingsBackend();
    // An INI file of its own (tests, a private settings directory).
    explicit QSettingsBackend(const QString &iniFilePath);
    ~QSettingsBackend() override;

    QSettingsBackend(const QSettingsBackend &) = delete;
    QSettingsBackend &operator=(const QSettingsBackend &) = delete;

    [[nodiscard]] std::optional<QVariant> value(const QString &name) const override;
    void setValue(const QString &name, const QVariant &value) override;
    void remove(const QString &name) override;
    [[nodiscard]] QStringList allNames() const override;

    // Writes pending changes to permanent storage; false when that failed.
    [[nodiscard]] bool sync();

private:
    void loadNames();
    [[nodiscard]] QString storedName(const QString &name) const;

    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QString> m_names; // lower-case name -> stored name
};

} // namespace kestrow
