#pragma once

#include "core/connectiontester.h"
#include "core/job.h"
#include "receiver/ftpsettings.h"

namespace kestrow {

// Logs in to a receiver's FTP server with the client the transfers use, and
// logs out again: the options dialog's "Test login", off the GUI thread.
class FtpLoginJob final : public Job
{
    Q_OBJECT

public:
    explicit FtpLoginJob(FtpSettings settings, QObject *parent = nullptr);

    void run() override;

    [[nodiscard]] ConnectionTester::Result result() const { return m_result; }

private:
    FtpSettings m_settings;
    ConnectionTester::Result m_result = ConnectionTester::Result::ConnectFailed;
};

} // namespace kestrow
