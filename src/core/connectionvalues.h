#pragma once

#include <QString>

namespace kestrow {

// Checks and forms of the values of a connection profile, shared by the
// options dialog and every command that connects to a receiver.
namespace connectionvalues {

// An IPv4 or IPv6 address or a host name: nothing that could turn the
// address into a user, a path or a query of a URL ("@", "/", "?", "#"), no
// blanks, no empty labels.
[[nodiscard]] bool isValidAddress(const QString &address);
// A whole number from 1 to 65535, blanks around it allowed.
[[nodiscard]] bool isValidPort(const QString &port);
// A remote directory as the receiver expects it: trimmed, the default when
// empty, with a "/" at both ends.
[[nodiscard]] QString normalisedPath(const QString &path, const QString &defaultPath);

} // namespace connectionvalues

} // namespace kestrow
