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
    [[nodiscard]] bool isPersistent() const override { return m_persistent; }

    // Makes every write fail, as a locked keychain would.
    void setFailWrites(bool fail) { m_failWrites = fail; }
    [[nodiscard]] int size() const { return static_cast<int>(m_passwords.size()); }

private:
    QHash<QString, QString> m_passwords;
    bool m_persistent = false;
    bool m_failWrites = false;
};

} // namespace kestrow
