#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace kestrow {

// `lamedb5`, the one-line-per-record form of the services database that
// today's Enigma 2 receivers keep beside `lamedb`. It holds the same
// transponders and services, so it is read and written by turning it into
// the `lamedb` layout and back; the services reader and writer stay the
// only places that know what the records mean.
class Lamedb5File
{
public:
    static constexpr const char *FileName = "lamedb5";

    // The content of a version-4 `lamedb` with the records of a `lamedb5`,
    // in the order the file gives them.
    [[nodiscard]] static QByteArray toServicesFile(QByteArrayView lamedb5);
    // The `lamedb5` content for a `lamedb` as the services writer makes it.
    [[nodiscard]] static QByteArray fromServicesFile(QByteArrayView lamedb);
};

} // namespace kestrow
