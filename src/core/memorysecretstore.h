#pragma once

#include "core/secretstore.h"

#include <QHash>

namespace kestrow {

// Passwords held for the run only.
class MemorySecretStore final : public SecretStore
{
public:
    // A persistent one stands in for a keychain in tests.
    explicit MemorySecretStore(bool persistent = false)
        : m_persistent(persistent)
    { }

    [[nodiscard]] std::optional<QString> readPassword(const QString &account) override;
    [[nodiscard]] bool writePassword(const QString &account, const QString &password) override;
    void removePassword(const QString &account) override;
    [[nodiscard]] bool isPersistent() const override { return m_persistent && !m_unreachable; }
    [[nodiscard]] bool isUnreachable() const override { return m_unreachable; }

    // Makes every write fail, as a locked keychain would.
    void setFailWrites(bool fail) { m_failWrites = fail; }
    // Stands for a keychain that cannot be reached: it reads nothing, keeps
    // nothing and says so.
    void setUnreachable(bool unreachable) { m_unreachable = unreachable; }
    [[nodiscard]] int size() const { return static_cast<int>(m_passwords.size()); }

private:
    QHash<QString, QString> m_passwords;
    bool m_persistent = false;
    bool m_failWrites = false;
    bool m_unreachable = false;
};

} // namespace kestrow
