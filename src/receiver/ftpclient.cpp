/*
 * Runs FTP operations through one libcurl easy handle, driven by a multi handle, so a single
 * control connection and its login serve every operation of a client. Each public method checks
 * its remote path, sets the URL (and, for rename and remove, quote commands) on the shared handle,
 * then calls perform. perform sets the options for the operation's kind, resets the reply counters
 * and runs the transfer through run. The static callbacks reach the client or the current
 * Operation through their user pointer: onHeader gathers reply lines, onWrite and onRead move
 * data, and onProgress reports progress and cancels.
 */
#include "receiver/ftpclient.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace kestrow {

// The state of one operation, reached by onWrite and onRead through their user pointer; it lives
// on the stack of the public method for one perform.
struct FtpClient::Operation
{
    // Command moves no body (NOBODY), List asks for names only, Download writes into file and
    // Upload reads from it.
    enum class Kind { Command, List, Download, Upload };

    Kind kind = Kind::Command;
    // Not owned: the QFile that download or upload opens and closes.
    QFile *file = nullptr;
    QByteArray listing;
    // Counts newline bytes, so a last line without a newline is not counted.
    qsizetype listedEntries = 0;
    // All bytes handed to onWrite so far; it is checked against the caps before anything is kept.
    qint64 received = 0;
    // Set only for downloads, and 0 otherwise; the default of 256 MiB gives 268435456.
    qint64 maxBytes = 0;
    // Set when the file takes fewer bytes than offered, so perform fails the operation even if
    // libcurl's code says otherwise.
    bool writeFailed = false;
    // Why the server's data was refused; empty while it is taken.
    QString refused;
};

namespace {

// The members keep libcurl's handles as void *; this casts the easy handle back.
CURL *handle(void *curl)
{
    return static_cast<CURL *>(curl);
}

// With 268435456 bytes, 268435456 / 1048576 gives "larger than 256 MiB".
QString tooLarge(qint64 maxBytes)
{
    return QStringLiteral("the file is larger than %1 MiB, the limit for a set file").arg(maxBytes / (1024 * 1024));
}

void initLibrary()
{
    // curl_global_init is not thread-safe; every client comes through here first.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

FtpClient::FtpClient(FtpSettings settings)
    : m_settings(std::move(settings))
{
    initLibrary();
    // When curl_easy_init fails, m_curl stays null and no option is set; perform then answers "no
    // FTP client" for every operation.
    CURL *curl = curl_easy_init();
    m_curl = curl;
    m_multi = curl_multi_init();
    if (!curl)
        return;
    // libcurl must not raise signals for its time-outs in a program with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The exchange carries the password: it never goes anywhere.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    // Only ftp is allowed, so no URL built here can make libcurl speak another protocol.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_settings.username.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_settings.password.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.connectTimeoutMs));
    // In active mode the server connects back; that wait gets the same time-out as connecting.
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(m_settings.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, LowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_settings.lowSpeedSeconds));
    curl_easy_setopt(curl, CURLOPT_FTP_RESPONSE_TIMEOUT, static_cast<long>(m_settings.readTimeoutSeconds));
    // One CWD to the whole directory, then the file command: "/etc/enigma2/lamedb" becomes CWD
    // /etc/enigma2 and RETR lamedb.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    if (!m_settings.passive)
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &FtpClient::onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    // The transfer-info callback is called only when progress is switched on.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &FtpClient::onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
}

FtpClient::~FtpClient()
{
    if (m_curl)
        curl_easy_cleanup(handle(m_curl));
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM *>(m_multi));
}

// Drives the one easy handle: perform, check the cancel, then poll up to 10 ms, until libcurl
// reports no running transfer. It then takes the result code from the handle's done message.
int FtpClient::run()
{
    // curl_easy_perform waits up to a second for a socket event it may have
    // missed (the data connection of a second transfer on one control
    // connection often is); asking again every few milliseconds costs little.
    constexpr int WaitMs = 10;
    auto *multi = static_cast<CURLM *>(m_multi);
    CURL *curl = handle(m_curl);
    // A handle that cannot be added fails the operation as if libcurl could not start.
    if (curl_multi_add_handle(multi, curl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode code = CURLE_OK;
    bool cancelled = false;
    for (int running = 1; running != 0;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            // A multi-level error leaves no result for the transfer, so this code stands.
            code = CURLE_FAILED_INIT;
            break;
        }
        // libcurl asks the progress callback only while data may move: a
        // server that leaves a command unanswered would hold a cancel until
        // the reply's time-out. The cancel is asked every round instead.
        if (running != 0 && m_cancelled && m_cancelled()) {
            cancelled = true;
            break;
        }
        if (running != 0)
            curl_multi_poll(multi, nullptr, 0, WaitMs, nullptr);
    }
    int left = 0;
    // Every queued message is read, and only the one for this handle sets the code, so none is
    // left over for the next operation.
    while (CURLMsg *message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
            code = message->data.result;
    }
    // Taken off while unfinished, the transfer is abandoned and its connection closed.
    curl_multi_remove_handle(multi, curl);
    // A cancel wins over whatever code the transfer reached.
    return cancelled ? CURLE_ABORTED_BY_CALLBACK : code;
}

// "/etc/x" passes; "etc/x" and "/a\r\nDELE /b" fail. isNull is true for U+0000.
bool FtpClient::isSafePath(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : path) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.isNull())
            return false;
    }
    return true;
}

QByteArray FtpClient::url(const QString &path) const
{
    // toAce gives the ASCII form of an international host name; when it gives nothing, the Latin-1
    // bytes of the host are used.
    QByteArray host = QUrl::toAce(m_settings.host);
    if (host.isEmpty())
        host = m_settings.host.toLatin1();
    // A colon means an IPv6 literal, which a URL needs in brackets: "::1" becomes "[::1]".
    if (host.contains(':'))
        host = '[' + host + ']';
    // "%2F" makes the path absolute rather than relative to the login directory.
    QByteArray result = "ftp://" + host + ':' + QByteArray::number(m_settings.port) + "/%2F";
    // "/etc/enigma2/" splits into "", "etc", "enigma2", ""; skipping the first part and
    // percent-encoding each name gives ".../%2Fetc/enigma2/", with the trailing slash kept. "/"
    // gives ".../%2F".
    const QStringList parts = path.split(QLatin1Char('/'));
    QByteArrayList encoded;
    for (qsizetype i = 1; i < parts.size(); ++i)
        encoded.append(QUrl::toPercentEncoding(parts.at(i)));
    return result + encoded.join('/');
}

FtpClient::Result FtpClient::perform(Operation &operation)
{
    if (!m_curl)
        return {Failure::Other, QStringLiteral("no FTP client")};
    CURL *curl = handle(m_curl);
    const bool list = operation.kind == Operation::Kind::List;
    const bool upload = operation.kind == Operation::Kind::Upload;
    const bool command = operation.kind == Operation::Kind::Command;
    // The handle is reused, so every per-kind option is set again each time; otherwise the last
    // operation's value would carry over.
    curl_easy_setopt(curl, CURLOPT_NOBODY, command ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, list ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, upload ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &FtpClient::onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &operation);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &FtpClient::onRead);
    curl_easy_setopt(curl, CURLOPT_READDATA, &operation);
    // -1 tells libcurl the size is unknown; only an upload with a file gives one.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE,
        static_cast<curl_off_t>(upload && operation.file ? operation.file->size() : -1));
    // A size the server announces beyond the cap is refused before any byte comes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
        static_cast<curl_off_t>(operation.kind == Operation::Kind::Download ? operation.maxBytes : 0));
    char error[CURL_ERROR_SIZE] = {};
    // The buffer lives on this stack, so the option is cleared again after run.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // The reply counters start over, so MaxReplyBytes holds per operation; -1 lets the first
    // progress report, even of 0 bytes, through.
    m_replies.clear();
    m_replyBytes = 0;
    m_progressDone = -1;
    const auto code = static_cast<CURLcode>(m_multi ? run() : CURLE_FAILED_INIT);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (code == CURLE_OK && !operation.writeFailed)
        return {};
    Result result;
    // libcurl's own message is preferred; the generic text for the code is used when the buffer
    // stayed empty.
    result.detail = QString::fromUtf8(error[0] != 0 ? error : curl_easy_strerror(code));
    if (code == CURLE_FILESIZE_EXCEEDED)
        operation.refused = tooLarge(operation.maxBytes);
    // A refusal from onWrite names the real reason, not the bare write error libcurl reports for
    // it.
    if (!operation.refused.isEmpty())
        return {Failure::Other, operation.refused};
    // onHeader stopped the operation at the reply cap; this says so, not libcurl's text for it.
    if (m_replyBytes > MaxReplyBytes)
        return {
            Failure::Other, QStringLiteral("the server's replies are longer than %1 KiB").arg(MaxReplyBytes / 1024)};
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK: result.failure = Failure::Cancelled; break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT: result.failure = Failure::Connect; break;
    case CURLE_LOGIN_DENIED: result.failure = Failure::Login; break;
    // A missing file, a refused RETR and denied access all mean the path cannot be had.
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_REMOTE_ACCESS_DENIED: result.failure = Failure::NotFound; break;
    default: result.failure = Failure::Other; break;
    }
    if (operation.writeFailed && code == CURLE_OK)
        result.failure = Failure::Other;
    return result;
}

FtpClient::Result FtpClient::login()
{
    Operation operation;
    curl_easy_setopt(handle(m_curl), CURLOPT_URL, url(QStringLiteral("/")).constData());
    Result result = perform(operation);
    // Whatever stops a first exchange short of the login means no usable connection.
    if (result.failure == Failure::Other || result.failure == Failure::NotFound)
        result.failure = Failure::Connect;
    // 230 is FTP's logged-in reply; mid(4) drops "230 " or "230-", so "230 User logged in." gives
    // "User logged in.".
    for (const QString &line : std::as_const(m_replies)) {
        if (line.startsWith(QLatin1String("230"))) {
            m_loginReply = line.mid(4).trimmed();
            break;
        }
    }
    return result;
}

FtpClient::Result FtpClient::listNames(const QString &directory, QStringList &names)
{
    names.clear();
    if (!isSafePath(directory))
        return {Failure::Other, QStringLiteral("unusable path")};
    QString path = directory;
    // The trailing slash makes libcurl treat the path as a directory to list, not a file to fetch.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    Operation operation;
    operation.kind = Operation::Kind::List;
    curl_easy_setopt(handle(m_curl), CURLOPT_URL, url(path).constData());
    const Result result = perform(operation);
    if (!result.ok())
        return result;
    // Lines end in LF; trimmed drops a CR before it, and blank lines are skipped.
    for (QByteArray line : operation.listing.split('\n')) {
        line = line.trimmed();
        if (!line.isEmpty())
            names.append(QString::fromUtf8(line));
    }
    return result;
}

bool FtpClient::isDirectory(const QString &path)
{
    // Listing a path as a directory changes into it first, which fails for a file.
    QStringList names;
    // Any failure counts as not a directory, a lost connection or a cancel included.
    return listNames(path, names).ok();
}

FtpClient::Result FtpClient::download(const QString &remotePath, const QString &localPath)
{
    if (!isSafePath(remotePath))
        return {Failure::Other, QStringLiteral("unusable path")};
    QFile file(localPath);
    // An existing local file is emptied before any byte comes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {Failure::Other, file.errorString()};
    Operation operation;
    operation.kind = Operation::Kind::Download;
    operation.file = &file;
    // Widened to qint64 before multiplying: 256 gives 268435456.
    operation.maxBytes = qint64(m_settings.maxFileMiB) * 1024 * 1024;
    curl_easy_setopt(handle(m_curl), CURLOPT_URL, url(remotePath).constData());
    Result result = perform(operation);
    // A flush error is reported only when the transfer itself went through; an earlier failure
    // keeps its own result.
    if (!file.flush() && result.ok())
        result = {Failure::Other, file.errorString()};
    file.close();
    return result;
}

FtpClient::Result FtpClient::upload(const QString &localPath, const QString &remotePath)
{
    if (!isSafePath(remotePath))
        return {Failure::Other, QStringLiteral("unusable path")};
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return {Failure::Other, file.errorString()};
    Operation operation;
    operation.kind = Operation::Kind::Upload;
    operation.file = &file;
    curl_easy_setopt(handle(m_curl), CURLOPT_URL, url(remotePath).constData());
    return perform(operation);
}

FtpClient::Result FtpClient::rename(const QString &from, const QString &to)
{
    if (!isSafePath(from) || !isSafePath(to))
        return {Failure::Other, QStringLiteral("unusable path")};
    // Both commands go after the login, in this order, on the plain path; isSafePath keeps CR and
    // LF out of them.
    return quote({QStringLiteral("RNFR ") + from, QStringLiteral("RNTO ") + to});
}

FtpClient::Result FtpClient::remove(const QString &path)
{
    if (!isSafePath(path))
        return {Failure::Other, QStringLiteral("unusable path")};
    return quote({QStringLiteral("DELE ") + path});
}

FtpClient::Result FtpClient::quote(const QStringList &commands)
{
    curl_slist *list = nullptr;
    for (const QString &command : commands)
        list = curl_slist_append(list, command.toUtf8().constData());
    CURL *curl = handle(m_curl);
    curl_easy_setopt(curl, CURLOPT_URL, url(QStringLiteral("/")).constData());
    // The quote commands run after the login and before the bodyless transfer of "/"; a failing
    // command fails the operation, which ends as Failure::Other.
    curl_easy_setopt(curl, CURLOPT_QUOTE, list);
    Operation operation;
    const Result result = perform(operation);
    // Cleared so no later operation on the handle sends them again; only then is the list freed.
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(list);
    return result;
}

size_t FtpClient::onHeader(char *data, size_t size, size_t count, void *self)
{
    const size_t bytes = size * count;
    auto *client = static_cast<FtpClient *>(self);
    // A server that talks without end is cut off: anything but the bytes taken stops the operation.
    client->m_replyBytes += static_cast<qint64>(bytes);
    // Past the 64 KiB cap, returning 0 makes libcurl stop; perform sees the count and names the
    // reason.
    if (client->m_replyBytes > MaxReplyBytes)
        return 0;
    // Each call carries one reply line; trimmed drops its CRLF.
    client->m_replies.append(QString::fromUtf8(data, static_cast<qsizetype>(bytes)).trimmed());
    return bytes;
}

size_t FtpClient::onWrite(char *data, size_t size, size_t count, void *operation)
{
    const size_t bytes = size * count;
    auto *op = static_cast<Operation *>(operation);
    op->received += static_cast<qint64>(bytes);
    if (op->kind == Operation::Kind::List) {
        // Newlines are counted byte by byte, so a line split between two chunks is counted once.
        op->listedEntries += std::count(data, data + bytes, '\n');
        // Bytes are checked before entries, so a listing over both caps is reported as too large.
        if (op->received > MaxListingBytes)
            op->refused = QStringLiteral("the listing is larger than %1 MiB").arg(MaxListingBytes / (1024 * 1024));
        else if (op->listedEntries > MaxListingEntries)
            op->refused = QStringLiteral("the listing has more than %1 entries").arg(MaxListingEntries);
        // Returning fewer bytes than offered makes libcurl stop with a write error; perform
        // reports refused instead.
        if (!op->refused.isEmpty())
            return 0;
        op->listing.append(data, static_cast<qsizetype>(bytes));
        return bytes;
    }
    // With a 256 MiB cap, the chunk that brings the total past 268435456 bytes is refused.
    if (op->kind == Operation::Kind::Download && op->received > op->maxBytes) {
        op->refused = tooLarge(op->maxBytes);
        return 0;
    }
    // A short write to the file, or no file at all, fails the operation.
    if (!op->file || op->file->write(data, static_cast<qint64>(bytes)) != static_cast<qint64>(bytes)) {
        op->writeFailed = true;
        return 0;
    }
    return bytes;
}

size_t FtpClient::onRead(char *data, size_t size, size_t count, void *operation)
{
    auto *op = static_cast<Operation *>(operation);
    if (!op->file)
        return 0;
    // 0 at the end of the file ends the upload; a read error aborts it.
    const qint64 read = op->file->read(data, static_cast<qint64>(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
}

int FtpClient::onProgress(void *self, long long downTotal, long long downDone, long long upTotal, long long upDone)
{
    auto *client = static_cast<FtpClient *>(self);
    // This checks the cancel while data moves; run checks it between rounds as well.
    if (client->m_cancelled && client->m_cancelled())
        return 1;
    // libcurl reports both directions; any upload figure means this is an upload.
    const bool upload = upTotal > 0 || upDone > 0;
    const qint64 done = upload ? upDone : downDone;
    // libcurl asks many times a second while nothing moves; only news goes out.
    if (client->m_progress && done != client->m_progressDone) {
        client->m_progressDone = done;
        client->m_progress(done, upload ? upTotal : downTotal);
    }
    return 0;
}

} // namespace kestrow
