// Receiving and sending the largest real set through the FTP engine, against
// the receiver-like server of the tests on 127.0.0.1, and the curl program
// moving the same files over one connection for comparison.

#include "fastest.h"

#include "core/messages.h"
#include "receiver/receivejob.h"
#include "receiver/sendjob.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

using namespace kestrow;

namespace {

const QString Password = QStringLiteral("bench-pass");

QString largestSet()
{
    return QStringLiteral(KESTROW_CORPUS_DIR "/e2-ciefp-1sat-19e-krkadoni");
}

// One server for the whole run, serving `root`.
class Server
{
public:
    // Starts the tests' FTP server script under python3 and blocks until it prints a line, which
    // is read as its port. Each wait gives up after 10 seconds of silence, and with no line the
    // port is 0.
    explicit Server(const QString &root)
    {
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments({QStringLiteral(KESTROW_FTP_SERVER), QStringLiteral("--root"), root,
            QStringLiteral("--password"), Password});
        m_process.start();
        m_process.waitForStarted();
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) { }
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~Server()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    [[nodiscard]] ConnectionProfile profile() const
    {
        ConnectionProfile profile;
        profile.name = QStringLiteral("Bench");
        profile.address = QStringLiteral("127.0.0.1");
        profile.ftpPort = QString::number(m_port);
        profile.password = Password;
        // All three remote paths are the server root, where the set's files lie side by side.
        profile.pathServices = profile.pathUserBouquets = profile.pathSatellites = QStringLiteral("/");
        return profile;
    }
    [[nodiscard]] QByteArray url(const QString &name) const
    {
        return "ftp://127.0.0.1:" + QByteArray::number(m_port) + "/" + QUrl::toPercentEncoding(name);
    }

private:
    QProcess m_process;
    int m_port = 0;
};

// Sums the set's plain files, the same list curl moves, to give the bytes-per-second figure.
qint64 setBytes()
{
    qint64 bytes = 0;
    for (const QFileInfo &file : QDir(largestSet()).entryInfoList(QDir::Files))
        bytes += file.size();
    return bytes;
}

// Runs curl with one request per file of the set, all over one connection.
void runCurl(const Server &server, bool store, const QString &scratch)
{
    // Builds a curl config instead of a long command line: user and silent once, then for each
    // file an upload-file or output line followed by the url that curl pairs it with.
    QByteArray config = "user = \"root:" + Password.toUtf8() + "\"\nsilent\n";
    for (const QString &name : QDir(largestSet()).entryList(QDir::Files)) {
        if (store)
            config += "upload-file = \"" + QDir(largestSet()).filePath(name).toUtf8() + "\"\n";
        else
            config += "output = \"" + QDir(scratch).filePath(name).toUtf8() + "\"\n";
        config += "url = \"" + server.url(name) + "\"\n";
    }
    QFile file(QDir(scratch).filePath(QStringLiteral(".curlrc")));
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
        return;
    file.close();
    // execute blocks until curl exits, so each iteration's time covers the whole transfer.
    QProcess::execute(QStringLiteral("curl"), {QStringLiteral("-K"), file.fileName()});
}

void BM_ReceiveSet(benchmark::State &state)
{
    Server server(largestSet());
    Messages messages;
    for (auto _ : state) {
        // Each iteration receives into a fresh directory, and its removal at the end of the body
        // is timed too.
        QTemporaryDir target;
        ReceiveJob job(server.profile(), messages, target.path());
        job.runAndWait();
        if (!job.result().ok)
            state.SkipWithError("receive failed");
    }
    // Counts the whole set once per iteration; 5 iterations of a 2,000,000-byte set report
    // 10,000,000 bytes.
    state.SetBytesProcessed(state.iterations() * setBytes());
}

void BM_SendSet(benchmark::State &state)
{
    QTemporaryDir root;
    QTemporaryDir backups;
    // The served root starts empty, and nothing clears it between iterations, so from the second
    // send on, the files stored earlier are still there.
    Server server(root.path());
    Messages messages;
    for (auto _ : state) {
        SendJob::Options options;
        options.directory = largestSet();
        options.backupBase = backups.path();
        SendJob job(server.profile(), messages, options);
        job.runAndWait();
        if (!job.result().ok)
            state.SkipWithError("send failed");
    }
    state.SetBytesProcessed(state.iterations() * setBytes());
}

void BM_CurlFetch(benchmark::State &state)
{
    Server server(largestSet());
    for (auto _ : state) {
        QTemporaryDir target;
        runCurl(server, false, target.path());
    }
    state.SetBytesProcessed(state.iterations() * setBytes());
}

void BM_CurlStore(benchmark::State &state)
{
    QTemporaryDir root;
    // curl's config goes in scratch, apart from the served root, so the config never lands among
    // the uploaded files.
    QTemporaryDir scratch;
    Server server(root.path());
    for (auto _ : state)
        runCurl(server, true, scratch.path());
    state.SetBytesProcessed(state.iterations() * setBytes());
}

} // namespace

// Real time is used because the transfer work runs in the server and curl processes, which this
// process's CPU time would not count.
BENCHMARK(BM_ReceiveSet)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_SendSet)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_CurlFetch)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_CurlStore)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", bench::fastest);
