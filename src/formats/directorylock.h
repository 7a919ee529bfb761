#pragma once

#include <QString>

#include <chrono>
#include <memory>

class QLockFile;

namespace kestrow {

// Lets one save or recovery at a time change a set directory, across
// processes: two windows, or a window and a script, saving into the same
// directory would otherwise mix their files. The lock is an advisory lock
// on a file of the directory, taken when asked for and given back (and the
// file removed) when the object goes.
class DirectoryLock
{
public:
    explicit DirectoryLock(QString directory);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock &) = delete;
    DirectoryLock &operator=(const DirectoryLock &) = delete;

    // How long a second save waits for the first before it gives up.
    static constexpr std::chrono::milliseconds Wait {5000};

    // Takes the lock, waiting up to `wait` for another holder; true when it
    // is held (at once when it is held already). On failure errorString()
    // says why.
    [[nodiscard]] bool acquire(std::chrono::milliseconds wait = Wait);
    [[nodiscard]] bool isHeld() const;
    [[nodiscard]] const QString &errorString() const { return m_error; }

    [[nodiscard]] static QString fileName() { return QStringLiteral(".kestrow-lock"); }

private:
    void release();

    QString m_directory;
    QString m_error;
#ifdef Q_OS_WIN
    std::unique_ptr<QLockFile> m_lockFile;
#else
    int m_fd = -1;
#endif
};

} // namespace kestrow
