/*
 * Serves passwords from an in-memory hash. Switches make writes fail, or make the store
 * unreachable so that reads find nothing and removals do nothing.
 */
#include "core/memorysecretstore.h"

namespace kestrow {

std::optional<QString> MemorySecretStore::readPassword(const QString &account)
{
    if (m_unreachable)
        return std::nullopt;
    const auto it = m_passwords.constFind(account);
    if (it == m_passwords.cend())
        return std::nullopt;
    return *it;
}

bool MemorySecretStore::writePassword(const QString &account, const QString &password)
{
    if (m_failWrites || m_unreachable)
        return false;
    m_passwords.insert(account, password);
    return true;
}

void MemorySecretStore::removePassword(const QString &account)
{
    // While unreachable, the held passwords stay, so they can be read again once the store is
    // reachable.
    if (!m_unreachable)
        m_passwords.remove(account);
}

} // namespace kestrow
