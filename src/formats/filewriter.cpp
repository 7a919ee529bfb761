/*
 * Implements FileWriter's disk operations with the standard filesystem library and the platform's
 * own calls: fsync, or _commit on Windows. Each method returns false on failure and stores the
 * reason for errorString, taken from errno or a std::error_code. A later failure overwrites an
 * earlier one, and a success does not clear it. syncFiles spreads the flushes of closed files over
 * up to sixteen threads that claim paths from one shared atomic counter. syncDirectory makes the
 * renames in a directory durable on POSIX systems.
 */
#include "formats/filewriter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kestrow {

namespace {

QString systemError(int code)
{
    return QString::fromStdString(std::error_code(code, std::generic_category()).message());
}

std::filesystem::path nativePath(const QString &path)
{
    return QFileInfo(path).filesystemFilePath();
}

// Flushes a file's content to the disk; the error number on failure, 0 when done.
int flushToDisk(const QString &path)
{
    QFile file(path);
    // errno is cleared first, so a failed open that sets no errno reports EIO rather than a number
    // left over from an earlier call.
    errno = 0;
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return errno != 0 ? errno : EIO;
#ifdef Q_OS_WIN
    const bool synced = ::_commit(file.handle()) == 0;
#else
    const bool synced = ::fsync(file.handle()) == 0;
#endif
    return synced ? 0 : (errno != 0 ? errno : EIO);
}

// Flushes wait for the disk, not the processor: more of them than there are
// cores keep the disk's queue full.
constexpr int FlushThreads = 16;

} // namespace

bool FileWriter::create(QFile &file, const QString &path)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(nativePath(path), error);
    // Any existing entry, including a dangling link, is removed before the create. When the status
    // cannot be read at all, nothing is removed and the exclusive create below decides.
    if (!error && status.type() != std::filesystem::file_type::not_found && !remove(path))
        return false;
#ifdef Q_OS_WIN
    file.setFileName(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    setError(file.errorString());
    return false;
#else
    // O_EXCL with O_NOFOLLOW makes the call fail if the name was taken again after the removal, or
    // is a link, instead of writing through it.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        setError(systemError(errno));
        return false;
    }
    // On success QFile owns the descriptor through AutoCloseHandle; only on failure is it closed
    // here.
    if (file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    setError(file.errorString());
    return false;
#endif
}

bool FileWriter::write(QFileDevice &file, const QByteArray &content)
{
    // The device's own text for a failed write is the operating system's.
    errno = 0;
    // A short write counts as a failure, and so does a failed flush.
    if (file.write(content) == content.size() && file.flush())
        return true;
    setError(errno != 0 ? systemError(errno) : file.errorString());
    return false;
}

bool FileWriter::sync(QFileDevice &file)
{
    errno = 0;
    // Qt's own buffer must reach the operating system before fsync; otherwise the bytes still
    // buffered would not be on disk.
    if (!file.flush()) {
        setError(errno != 0 ? systemError(errno) : file.errorString());
        return false;
    }
#ifdef Q_OS_WIN
    const bool synced = ::_commit(file.handle()) == 0;
#else
    const bool synced = ::fsync(file.handle()) == 0;
#endif
    if (!synced)
        setError(systemError(errno));
    return synced;
}

bool FileWriter::syncFiles(const QStringList &paths, QString &failedPath)
{
    // Each fetch-and-increment of next claims one index, so every path is flushed by exactly one
    // thread.
    std::atomic<qsizetype> next {0};
    std::mutex failure;
    int failedError = 0;
    const auto work = [&] {
        for (qsizetype at = next++; at < paths.size(); at = next++) {
            const int error = flushToDisk(paths.at(at));
            if (error != 0) {
                const std::lock_guard<std::mutex> lock(failure);
                // Only the first failure is kept; the threads still go on through the remaining
                // paths.
                if (failedError == 0) {
                    failedError = error;
                    failedPath = paths.at(at);
                }
            }
        }
    };
    // The calling thread works too, so there is one helper fewer than workers. With 3 paths there
    // are 2 helpers plus the caller; with 100 paths there are 15 helpers. An empty list gives -1,
    // so no helper starts and the result is true.
    const auto helpers = std::min<qsizetype>(FlushThreads, paths.size()) - 1;
    std::vector<std::thread> threads;
    for (qsizetype i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread &thread : threads)
        thread.join();
    // The error is set only after every thread has joined, so m_error is never written from
    // several threads.
    if (failedError != 0)
        setError(systemError(failedError));
    return failedError == 0;
}

bool FileWriter::syncDirectory(const QString &directory)
{
#ifdef Q_OS_WIN
    // Windows keeps no handle for a directory's entries to flush; its file
    // systems journal renames themselves.
    Q_UNUSED(directory);
    return true;
#else
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        setError(systemError(errno));
        return false;
    }
    // fsync on the directory's own descriptor makes its entries, and with them the renames,
    // durable.
    const bool synced = ::fsync(fd) == 0;
    if (!synced)
        setError(systemError(errno));
    ::close(fd);
    return synced;
#endif
}

bool FileWriter::rename(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(nativePath(from), nativePath(to), error);
    if (error)
        setError(QString::fromStdString(error.message()));
    return !error;
}

bool FileWriter::link(const QString &existing, const QString &newName)
{
    std::error_code error;
    std::filesystem::create_hard_link(nativePath(existing), nativePath(newName), error);
    if (error)
        setError(QString::fromStdString(error.message()));
    return !error;
}

bool FileWriter::remove(const QString &path)
{
    std::error_code error;
    // A path that does not exist is not an error here: std::filesystem::remove then returns false
    // without setting the code.
    std::filesystem::remove(nativePath(path), error);
    if (error)
        setError(QString::fromStdString(error.message()));
    return !error;
}

} // namespace kestrow
