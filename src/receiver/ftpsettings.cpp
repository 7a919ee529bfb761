/*
 * Turns a connection profile into FtpSettings, refusing it before any connection when the address
 * is no host, the FTP port is no valid number, or the user name or password is not one line. The
 * reason goes to error only when the caller passed one.
 */
#include "receiver/ftpsettings.h"

#include "core/connectionvalues.h"

namespace kestrow {

std::optional<FtpSettings> FtpSettings::fromProfile(const ConnectionProfile &profile, QString *error)
{
    const auto host = connectionvalues::host(profile.address);
    if (!host) {
        if (error)
            *error = QStringLiteral("The address \"%1\" is neither an IP address nor a host name.")
                         .arg(profile.address.trimmed());
        return std::nullopt;
    }
    const auto port = connectionvalues::port(profile.ftpPort);
    if (!port) {
        if (error)
            *error = QStringLiteral("The FTP port \"%1\" is not a number from 1 to 65535.").arg(profile.ftpPort);
        return std::nullopt;
    }
    // A line break would end the USER or PASS command early and start another.
    const auto oneLine = [](const QString &text) {
        // NUL is refused as well: the client hands these strings to libcurl as C strings, which
        // would end there.
        return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0));
    };
    if (!oneLine(profile.username) || !oneLine(profile.password)) {
        if (error)
            *error = QStringLiteral("The user name or the password holds a line break.");
        return std::nullopt;
    }
    // Only these five values come from the profile; the time-outs and the file cap keep
    // FtpSettings' defaults.
    FtpSettings settings;
    settings.host = *host;
    settings.port = *port;
    settings.username = profile.username;
    settings.password = profile.password;
    settings.passive = profile.passive;
    return settings;
}

} // namespace kestrow
