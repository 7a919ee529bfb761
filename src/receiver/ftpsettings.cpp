#include "receiver/ftpsettings.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace kestrow {

std::optional<FtpSettings> FtpSettings::fromProfile(const ConnectionProfile &profile, QString *error)
{
    const QString address = profile.address.trimmed();
    if (!isValidAddress(address)) {
        if (error)
            *error = QStringLiteral("The address \"%1\" is neither an IP address nor a host name.").arg(address);
        return std::nullopt;
    }
    const auto port = parsePort(profile.ftpPort);
    if (!port) {
        if (error)
            *error = QStringLiteral("The FTP port \"%1\" is not a number from 1 to 65535.").arg(profile.ftpPort);
        return std::nullopt;
    }
    // A line break would end the USER or PASS command early and start another.
    const auto oneLine = [](const QString &text) {
        return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0));
    };
    if (!oneLine(profile.username) || !oneLine(profile.password)) {
        if (error)
            *error = QStringLiteral("The user name or the password holds a line break.");
        return std::nullopt;
    }
    FtpSettings settings;
    settings.host = address;
    settings.port = *port;
    settings.username = profile.username;
    settings.password = profile.password;
    settings.passive = profile.passive;
    return settings;
}

bool FtpSettings::isValidAddress(const QString &address)
{
    if (address.isEmpty() || address.size() > 253)
        return false;
    if (QHostAddress probe; probe.setAddress(address))
        return true;
    // Host name labels: letters, digits and hyphens, not at either end of a label.
    static const QRegularExpression hostName(QStringLiteral("^(?=.{1,253}$)([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                                                            ")(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    return hostName.match(address).hasMatch();
}

std::optional<int> FtpSettings::parsePort(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 5)
        return std::nullopt;
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int port = trimmed.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

} // namespace kestrow
