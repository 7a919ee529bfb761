#pragma once

#include "core/connectionprofile.h"

#include <QString>

namespace kestrow {

// The two connection tests of the options dialog. A test keeps the event
// loop running while it waits, so the window repaints and its Cancel button
// works; cancel() ends the running test.
class ConnectionTester
{
public:
    enum class Result { Connected, ConnectFailed, LoginFailed, Cancelled };

    virtual ~ConnectionTester() = default;

    // Opens a plain TCP connection to the address and port and closes it again.
    [[nodiscard]] virtual Result testConnection(const QString &address, quint16 port) = 0;
    // Logs in to the FTP server of the profile (address, FTP port, user name,
    // passive flag) with the password and logs out again.
    [[nodiscard]] virtual Result testFtpLogin(const ConnectionProfile &profile, const QString &password) = 0;
    virtual void cancel() = 0;
};

} // namespace kestrow
