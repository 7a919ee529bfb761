#pragma once

#include <QByteArray>

namespace kestrow {

// A parental-control line that is not attached to a loaded service or bouquet.
struct LockEntry
{
    qint32 referenceType = 0;
    qint32 referenceFlags = 0;
    qint32 serviceType = 0;
    qint32 sid = 0;
    qint32 tsid = 0;
    qint32 onid = 0;
    qint32 dvbNamespace = 0;
    // The path that ends a bouquet-file reference, exactly as read.
    QByteArray path;
    QByteArray fileName;
    // A line with a path whose id fields are no hexadecimal numbers (a user
    // bouquet "4097:7:0:favourites:…" of userbouquet.favourites.tv), kept
    // whole so that it goes back as read.
    QByteArray line;

    friend bool operator==(const LockEntry &, const LockEntry &) = default;
};

} // namespace kestrow
