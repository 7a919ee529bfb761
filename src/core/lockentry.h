#pragma once

#include <QByteArray>

namespace kestrow {

// A parental-control line that is not attached to a loaded service or bouquet.
struct LockEntry
{
    qint32 lockI1 = 0;
    qint32 lockI2 = 0;
    qint32 lockServType = 0;
    qint32 lockSID = 0;
    qint32 lockTSID = 0;
    qint32 lockNID = 0;
    qint32 lockUniq = 0;
    // The path that ends a bouquet-file reference, exactly as read.
    QByteArray lockString;
    QByteArray lockFilename;
    // A line with a path whose id fields are no hexadecimal numbers (a user
    // bouquet "4097:7:0:favourites:…" of userbouquet.favourites.tv), kept
    // whole so that it goes back as read.
    QByteArray lockLine;

    friend bool operator==(const LockEntry &, const LockEntry &) = default;
};

} // namespace kestrow
