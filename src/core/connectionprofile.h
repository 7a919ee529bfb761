#pragma once

#include <QString>

namespace kestrow {

// The password receivers are delivered with: the default of every password
// setting (kept with the other defaults, in settings.cpp).
[[nodiscard]] QString defaultPassword();

// One set of connection values: the active connection or a stored profile.
// The members start with the values of a first start.
// What stands for a password in a text: the same whatever its length, which it does not tell.
inline const QString PasswordMask = QStringLiteral("********");

struct ConnectionProfile
{
    QString name = QStringLiteral("(Default)");
    QString address = QStringLiteral("192.168.0.100");
    QString httpPort = QStringLiteral("80");
    QString username = QStringLiteral("root");
    QString password = defaultPassword();
    QString ftpPort = QStringLiteral("21");
    QString telnetPort = QStringLiteral("23");
    bool passive = true;
    QString pathServices = QStringLiteral("/var/tuxbox/config/enigma/");
    QString pathUserBouquets = QStringLiteral("/var/tuxbox/config/enigma/");
    QString pathSatellites = QStringLiteral("/var/etc/");

    friend bool operator==(const ConnectionProfile &, const ConnectionProfile &) = default;
};

} // namespace kestrow
