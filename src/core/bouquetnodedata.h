#pragma once

#include <QString>

namespace kestrow {

// What a bouquet node carries: its file (user bouquets), number and lock.
struct BouquetNodeData
{
    QString FileName;
    qint32 SetNr = 0;
    bool Locked = false;
};

} // namespace kestrow
