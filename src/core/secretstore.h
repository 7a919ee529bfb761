#pragma once

#include <QString>

#include <optional>

namespace kestrow {

// Keeps passwords out of the settings file: the operating system's keychain
// in the application, memory in tests or where no keychain is available.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // Nothing when the store holds no password for the account.
    [[nodiscard]] virtual std::optional<QString> readPassword(const QString &account) = 0;
    // False when the password could not be stored.
    [[nodiscard]] virtual bool writePassword(const QString &account, const QString &password) = 0;
    virtual void removePassword(const QString &account) = 0;
    // True when stored passwords outlive the program run.
    [[nodiscard]] virtual bool isPersistent() const = 0;
    // True for a keychain that cannot be reached in this run: passwords it
    // holds from earlier runs cannot be read, so a missing one is unknown
    // rather than never stored.
    [[nodiscard]] virtual bool isUnreachable() const = 0;
};

} // namespace kestrow
