#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kestrow::test {

// What a run of kestrow-cli gave: its exit code (-1 when it did not end in
// time) and everything it printed.
struct CliRun
{
    int exitCode = -1;
    QString output;
};

[[nodiscard]] CliRun runCli(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace kestrow::test
