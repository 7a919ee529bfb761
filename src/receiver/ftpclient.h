#pragma once

#include "receiver/ftpsettings.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kestrow {

// An FTP client on libcurl that keeps one connection, and so one login, for
// a whole transfer. Remote paths are absolute ("/etc/enigma2/lamedb");
// directories end in "/". Nothing of the protocol exchange is logged, as it
// carries the password. What the server sends is bounded: a file by the
// settings' cap, a listing by entries and bytes, the replies by bytes.
class FtpClient
{
public:
    static constexpr qint64 MaxListingBytes = 4 * 1024 * 1024;
    static constexpr qsizetype MaxListingEntries = 20000;
    // The reply lines of one operation, a welcome text included.
    static constexpr qint64 MaxReplyBytes = 64 * 1024;
    // Slower than this for the settings' time fails a transfer.
    static constexpr long LowSpeedBytesPerSecond = 1024;

    enum class Failure { None, Connect, Login, Cancelled, NotFound, Other };

    struct Result
    {
        Failure failure = Failure::None;
        // libcurl's words for what went wrong, without the password.
        QString detail;

        [[nodiscard]] bool ok() const { return failure == Failure::None; }
    };

    explicit FtpClient(FtpSettings settings);
    ~FtpClient();

    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Asked every few milliseconds during every operation; true stops it.
    void setCancelCheck(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }
    // Bytes done and in all of the file on the way, when the server says.
    void setProgress(std::function<void(qint64 done, qint64 total)> progress) { m_progress = std::move(progress); }

    // Connects and logs in.
    [[nodiscard]] Result login();
    // The first line of the server's answer to the login, without its code.
    [[nodiscard]] const QString &loginReply() const { return m_loginReply; }

    // The names in a directory, as the server lists them: full paths or bare names.
    [[nodiscard]] Result listNames(const QString &directory, QStringList &names);
    // Whether the path is a directory on the server.
    [[nodiscard]] bool isDirectory(const QString &path);
    [[nodiscard]] Result download(const QString &remotePath, const QString &localPath);
    [[nodiscard]] Result upload(const QString &localPath, const QString &remotePath);
    // Renames a file, replacing one of the new name.
    [[nodiscard]] Result rename(const QString &from, const QString &to);
    [[nodiscard]] Result remove(const QString &path);

    // Whether a remote path can go on the command channel: absolute, and no
    // CR, LF or NUL that would end the command early.
    [[nodiscard]] static bool isSafePath(const QString &path);

private:
    struct Operation;

    [[nodiscard]] Result perform(Operation &operation);
    // Runs the transfer set up on the handle; libcurl's result code.
    [[nodiscard]] int run();
    [[nodiscard]] Result quote(const QStringList &commands);
    [[nodiscard]] QByteArray url(const QString &path) const;

    static size_t onHeader(char *data, size_t size, size_t count, void *self);
    static size_t onWrite(char *data, size_t size, size_t count, void *operation);
    static size_t onRead(char *data, size_t size, size_t count, void *operation);
    static int onProgress(void *self, long long downTotal, long long downDone, long long upTotal, long long upDone);

    FtpSettings m_settings;
    void *m_curl = nullptr;
    void *m_multi = nullptr;
    std::function<bool()> m_cancelled;
    std::function<void(qint64, qint64)> m_progress;
    QStringList m_replies;
    qint64 m_replyBytes = 0;
    qint64 m_progressDone = -1;
    QString m_loginReply;
};

} // namespace kestrow
