#pragma once

#include <QProcess>
#include <QStringList>

namespace kestrow::test {

// A server script of servers/ run by /usr/bin/python3: it prints the port it
// listens on as its first line, and is stopped when the object goes.
class ServerProcess
{
public:
    ~ServerProcess();

    // Starts the script (the first argument) and reads its port; false when it did not come up.
    [[nodiscard]] bool start(const QStringList &arguments);
    [[nodiscard]] int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace kestrow::test
