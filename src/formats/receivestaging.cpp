/*
 * Makes a hidden temporary folder for a receive inside a directory, holds a lock on it, and
 * removes such folders left behind by earlier receives. create must run before path gives
 * anything; it stops at the first failure and keeps its message. removeStale deletes only folders
 * whose names match the staging pattern and whose lock can be taken at once.
 */
#include "formats/receivestaging.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kestrow {

namespace {

const QString Prefix = QStringLiteral(".kestrow-receive-");

} // namespace

ReceiveStaging::ReceiveStaging(QString directory)
    : m_directory(std::move(directory))
{ }

ReceiveStaging::~ReceiveStaging() = default;

bool ReceiveStaging::create()
{
    // QTemporaryDir replaces XXXXXX with six letters or digits, the form isStagingName accepts.
    m_folder = std::make_unique<QTemporaryDir>(QDir(m_directory).filePath(Prefix + QStringLiteral("XXXXXX")));
    if (!m_folder->isValid()) {
        m_error = m_folder->errorString();
        return false;
    }
    m_lock = std::make_unique<DirectoryLock>(m_folder->path());
    if (!m_lock->acquire(std::chrono::milliseconds(0))) {
        m_error = m_lock->errorString();
        return false;
    }
    return true;
}

QString ReceiveStaging::path() const
{
    return m_folder ? m_folder->path() : QString();
}

bool ReceiveStaging::isStagingName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("\\A\\.kestrow-receive-[A-Za-z0-9]{6}\\z"));
    return pattern.match(name).hasMatch();
}

void ReceiveStaging::removeStale(const QString &directory)
{
    const QDir dir(directory);
    const QStringList names = dir.entryList(
        {Prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        const QFileInfo info(path);
        // The wildcard can match other names, so links and plain files with the prefix are left
        // alone.
        if (!isStagingName(name) || info.isSymLink() || !info.isDir())
            continue;
        {
            // A receive under way holds its folder's lock.
            DirectoryLock lock(path);
            if (!lock.acquire(std::chrono::milliseconds(0)))
                continue;
        }
        // Links inside are removed, not followed.
        QDir(path).removeRecursively();
    }
}

} // namespace kestrow
