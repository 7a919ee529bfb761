/*
 * Runs a program and waits up to a minute. A run that does not finish gives the -1 default;
 * otherwise the result holds its exit code and stdout followed by stderr.
 */
#include "support/clirun.h"

#include <QProcess>

namespace kestrow::test {

CliRun runCli(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    constexpr int TimeLimitMs = 60000;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(TimeLimitMs))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

} // namespace kestrow::test
