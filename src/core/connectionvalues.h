#pragma once

#include <QString>

#include <optional>

namespace kestrow {

// Checks and forms of the values of a connection profile, shared by the
// options dialog and every command that connects to a receiver.
namespace connectionvalues {

// The host a client connects to for an address: an IPv4 address of four
// dotted numbers, an IPv6 address (without a zone), or a host name as a URL
// takes it, in its ASCII form ("dreamböx" becomes "xn--dreambx-f1a").
// Nothing when the address is none of these: nothing that could turn it
// into a user, a path or a query of a URL ("@", "/", "?", "#"), no blanks,
// no empty labels. Every client and the options dialog check addresses here.
[[nodiscard]] std::optional<QString> host(const QString &address);
[[nodiscard]] bool isValidAddress(const QString &address);
// A whole number from 1 to 65535, blanks around it allowed.
[[nodiscard]] std::optional<int> port(const QString &text);
[[nodiscard]] bool isValidPort(const QString &port);
// A remote directory as the receiver expects it: trimmed, the default when
// empty, with a "/" at both ends.
[[nodiscard]] QString normalisedPath(const QString &path, const QString &defaultPath);

} // namespace connectionvalues

} // namespace kestrow
