#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace kestrow {

// Where the settings values live. Names compare without regard to case: the
// program writes "Show details Hint" and reads "Show Details Hint", and both
// must reach one value. A value keeps the spelling it was first stored under.
class SettingsBackend
{
public:
    virtual ~SettingsBackend() = default;

    [[nodiscard]] virtual std::optional<QVariant> value(const QString &name) const = 0;
    virtual void setValue(const QString &name, const QVariant &value) = 0;
    virtual void remove(const QString &name) = 0;
    // Every stored name, in its stored spelling.
    [[nodiscard]] virtual QStringList allNames() const = 0;

    [[nodiscard]] bool contains(const QString &name) const { return value(name).has_value(); }
};

} // namespace kestrow
