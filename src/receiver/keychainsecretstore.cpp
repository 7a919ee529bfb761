/*
 * Keeps passwords in the platform keychain through QtKeychain, waiting on a local event loop to
 * turn each asynchronous job into a plain call. Whether the keychain can hold anything is learned
 * once, by writing and removing a probe entry. A failed write marks it unusable.
 */
#include "receiver/keychainsecretstore.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace kestrow {

namespace {

// Starts the job and waits for its end.
void runJob(QKeychain::Job &job)
{
    // The job is on the caller's stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    QEventLoop loop;
    // Connected before start, so a job that finishes at once still ends the loop.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // The nested loop handles other events while it waits, so callers can be re-entered before
    // this returns.
    loop.exec();
}

bool write(const QString &service, const QString &account, const QString &password)
{
    QKeychain::WritePasswordJob job(service);
    job.setKey(account);
    job.setTextData(password);
    runJob(job);
    return job.error() == QKeychain::NoError;
}

void remove(const QString &service, const QString &account)
{
    // Its error is not read, so a missing entry and a failed delete end alike.
    QKeychain::DeletePasswordJob job(service);
    job.setKey(account);
    runJob(job);
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(std::move(service))
{ }

std::optional<QString> KeychainSecretStore::readPassword(const QString &account)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(account);
    runJob(job);
    // Any error, a missing entry included, gives nothing.
    if (job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

bool KeychainSecretStore::writePassword(const QString &account, const QString &password)
{
    const bool written = write(m_service, account, password);
    if (!written)
        m_available = false;
    return written;
}

void KeychainSecretStore::removePassword(const QString &account)
{
    remove(m_service, account);
}

bool KeychainSecretStore::isPersistent() const
{
    if (!m_available) {
        const QString probe = QStringLiteral("kestrow-keychain-probe");
        // Runs only while nothing is known; a false from here or from a failed writePassword
        // stays, and is not probed again.
        m_available = write(m_service, probe, QStringLiteral("probe"));
        if (*m_available)
            remove(m_service, probe);
    }
    return *m_available;
}

} // namespace kestrow
