#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace kestrow {

// `lamedb5`, the one-line-per-record form of the services database that
// today's Enigma 2 receivers keep beside `lamedb`. It holds the same
// transponders and services, so it is read by turning it into the `lamedb`
// layout (and written, by Lamedb5Writer, from that layout's records); the
// services reader and writer stay the only places that know what the
// records mean.
class Lamedb5File
{
public:
    static constexpr const char *FileName = "lamedb5";

    // The content of a version-4 `lamedb` with the records of a `lamedb5`,
    // in the order the file gives them.
    [[nodiscard]] static QByteArray toServicesFile(QByteArrayView lamedb5);

    // Whether a provider entry ("p:", "c:", "C:", "f:") begins here: a
    // package may hold "," itself, so a list of entries is split only
    // where one begins.
    [[nodiscard]] static bool startsEntry(QByteArrayView text);
};

} // namespace kestrow
