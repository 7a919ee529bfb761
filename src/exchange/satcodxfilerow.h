#pragma once

#include <QDateTime>
#include <QString>

namespace kestrow {

// What the scan of a SatcoDX directory says of one file.
struct SatcoDXFileRow
{
    QString fileName;
    QString satelliteName;
    // Shown position codes ("19,2"); "----" for a file that cannot be
    // imported, "-mult-" for a file of several satellites.
    QString position;
    // Empty when the translation table keeps the code.
    QString realPosition;
    int records = 0;
    // In bytes, with thousands points.
    QString size;
    QDateTime modified;
    bool checked = true;

    // Whether the import can read the file.
    [[nodiscard]] bool isReadable() const { return position != QLatin1String("----"); }
};

} // namespace kestrow
