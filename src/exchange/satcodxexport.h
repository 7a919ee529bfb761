#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrow {

class Context;
class FileSet;
struct Service;

// Writes the services of a set as a SatcoDX file: 127 characters and a
// line end per service, ordered on position, frequency and name.
class SatcoDXExport
{
public:
    // Writes the file the user chose and tells how it went; services that
    // cannot be written are logged and left out. False when the file could
    // not be written.
    static bool exportTo(const Context &context, const FileSet &set, const QString &fileName);
    // The file's content; `errors` counts the services left out.
    [[nodiscard]] static QByteArray content(const Context &context, const FileSet &set, int &errors);
    // The record of a service, or nothing when a value does not fit its field.
    [[nodiscard]] static std::optional<QByteArray> record(const Service &service, const QString &satelliteName);
};

} // namespace kestrow
