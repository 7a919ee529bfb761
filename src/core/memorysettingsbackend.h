#pragma once

#include "core/settingsbackend.h"

#include <QHash>

namespace kestrow {

// A settings store that lives only as long as the object; for tests and for
// runs that must not touch the user's settings.
class MemorySettingsBackend final : public SettingsBackend
{
public:
    [[nodiscard]] std::optional<QVariant> value(const QString &name) const override;
    void setValue(const QString &name, const QVariant &value) override;
    void remove(const QString &name) override;
    [[nodiscard]] QStringList allNames() const override;

private:
    struct Stored
    {
        QString name;
        QVariant value;
    };
    QHash<QString, Stored> m_values; // lower-case name -> stored spelling and value
};

} // namespace kestrow
