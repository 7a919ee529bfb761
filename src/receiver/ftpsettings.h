#pragma once

#include "core/connectionprofile.h"

#include <QString>

#include <optional>

namespace kestrow {

// What an FTP connection needs, checked: a connection never starts from an
// address or port that could carry anything but a host and a port.
struct FtpSettings
{
    // An IP address or a host name in its ASCII form.
    QString host;
    int port = 21;
    QString username;
    QString password;
    bool passive = true;
    int connectTimeoutMs = 30000;
    // A transfer or a reply that stalls this long fails; whole seconds.
    int readTimeoutSeconds = 10;
    // A file larger than this is refused (MiB).
    int maxFileMiB = 256;
    // A transfer slower than 1 KiB/s for this long fails; whole seconds.
    int lowSpeedSeconds = 30;

    // The values of a profile, or nothing when its address or FTP port is
    // not usable (the reason then in `error`).
    [[nodiscard]] static std::optional<FtpSettings> fromProfile(const ConnectionProfile &profile, QString *error);
};

} // namespace kestrow
