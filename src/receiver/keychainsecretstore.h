#pragma once

#include "core/secretstore.h"

#include <QString>

#include <optional>

namespace kestrow {

// Passwords in the operating system's keychain (Secret Service, Keychain,
// Credential Manager), one entry per account under the program's service
// name. The keychain answers asynchronously; every call here waits for its
// answer in a local event loop, so it needs a running application object.
// A keychain that cannot store a password counts as not available.
class KeychainSecretStore final : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Kestrow"));

    [[nodiscard]] std::optional<QString> readPassword(const QString &account) override;
    [[nodiscard]] bool writePassword(const QString &account, const QString &password) override;
    void removePassword(const QString &account) override;
    // Asks the keychain once, by storing and removing an entry of its own.
    [[nodiscard]] bool isPersistent() const override;
    [[nodiscard]] bool isUnreachable() const override { return !isPersistent(); }

private:
    QString m_service;
    mutable std::optional<bool> m_available;
};

} // namespace kestrow
