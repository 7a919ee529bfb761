/*
 * Logs in once through FtpClient inside Job::run and turns the client's failure into
 * ConnectionTester's result; every failure but a refused login or a cancel becomes ConnectFailed.
 */
#include "receiver/ftploginjob.h"

#include "receiver/ftpclient.h"

namespace kestrow {

FtpLoginJob::FtpLoginJob(FtpSettings settings, QObject *parent)
    : Job(parent)
    , m_settings(std::move(settings))
{ }

void FtpLoginJob::run()
{
    using Result = ConnectionTester::Result;
    FtpClient client(m_settings);
    client.setCancelCheck([this] { return cancelled(); });
    // The client logs out when it goes.
    switch (client.login().failure) {
    case FtpClient::Failure::None: m_result = Result::Connected; break;
    case FtpClient::Failure::Login: m_result = Result::LoginFailed; break;
    case FtpClient::Failure::Cancelled: m_result = Result::Cancelled; break;
    default: m_result = Result::ConnectFailed; break;
    }
    // A cancel after login returned still counts, so a cancelled test never reports Connected.
    if (cancelled())
        m_result = Result::Cancelled;
}

} // namespace kestrow
