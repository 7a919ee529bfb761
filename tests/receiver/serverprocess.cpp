/*
 * Starts a Python server script, takes its port from the first line the script prints, and kills
 * the process on destruction if it is still running.
 */
#include "serverprocess.h"

namespace kestrow::test {

bool ServerProcess::start(const QStringList &arguments)
{
    constexpr int WaitMs = 10000;
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(WaitMs))
        return false;
    // Each wait allows up to ten seconds for more output, repeated until a whole line has arrived.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(WaitMs))
            return false;
    }
    // A line that is not a number parses as 0, so start reports failure.
    m_port = m_process.readLine().trimmed().toInt();
    return m_port > 0;
}

ServerProcess::~ServerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

} // namespace kestrow::test
