#include "formats/directorylock.h"

#include <QDir>
#include <QFile>

#include <system_error>
#include <thread>

#ifdef Q_OS_WIN
#include <QLockFile>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestrow {

namespace {

constexpr std::chrono::milliseconds PollInterval {25};

QString busyText()
{
    return QStringLiteral("Another save into this directory is under way; nothing was changed.");
}

} // namespace

DirectoryLock::DirectoryLock(QString directory)
    : m_directory(std::move(directory))
{ }

DirectoryLock::~DirectoryLock()
{
    release();
}

#ifdef Q_OS_WIN

bool DirectoryLock::isHeld() const
{
    return m_lockFile && m_lockFile->isLocked();
}

bool DirectoryLock::acquire(std::chrono::milliseconds wait)
{
    if (isHeld())
        return true;
    m_lockFile = std::make_unique<QLockFile>(QDir(m_directory).filePath(fileName()));
    if (m_lockFile->tryLock(static_cast<int>(wait.count())))
        return true;
    m_error = m_lockFile->error() == QLockFile::LockFailedError
        ? busyText()
        : QDir::toNativeSeparators(m_lockFile->fileName()) + QStringLiteral(": cannot be created");
    m_lockFile.reset();
    return false;
}

void DirectoryLock::release()
{
    m_lockFile.reset();
}

#else

bool DirectoryLock::isHeld() const
{
    return m_fd >= 0;
}

// The lock file is removed when the lock is given back, so a holder checks
// after taking the lock that the file it locked still has the name: a file
// removed meanwhile locks nothing, and the next try makes a new one.
bool DirectoryLock::acquire(std::chrono::milliseconds wait)
{
    if (isHeld())
        return true;
    const QString path = QDir(m_directory).filePath(fileName());
    const QByteArray encoded = QFile::encodeName(path);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Never through a link: the lock file is ours, or a link put there
        // that is removed first.
        int fd = ::open(encoded.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == ELOOP && ::unlink(encoded.constData()) == 0)
            continue;
        if (fd < 0) {
            m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                QString::fromStdString(std::error_code(errno, std::generic_category()).message()));
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat locked
            {
            };
            struct stat named
            {
            };
            if (::fstat(fd, &locked) == 0 && ::lstat(encoded.constData(), &named) == 0 && locked.st_dev == named.st_dev
                && locked.st_ino == named.st_ino) {
                m_fd = fd;
                return true;
            }
            ::close(fd);
            continue;
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() >= deadline) {
            m_error = busyText();
            return false;
        }
        std::this_thread::sleep_for(PollInterval);
    }
}

void DirectoryLock::release()
{
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(QDir(m_directory).filePath(fileName())).constData());
    ::close(m_fd);
    m_fd = -1;
}

#endif

} // namespace kestrow
