#include "formats/filewriter.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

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

} // namespace

bool FileWriter::write(QFileDevice &file, const QByteArray &content)
{
    // The device's own text for a failed write is the operating system's.
    errno = 0;
    if (file.write(content) == content.size() && file.flush())
        return true;
    setError(errno != 0 ? systemError(errno) : file.errorString());
    return false;
}

bool FileWriter::sync(QFileDevice &file)
{
    errno = 0;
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
    std::filesystem::remove(nativePath(path), error);
    if (error)
        setError(QString::fromStdString(error.message()));
    return !error;
}

} // namespace kestrow
