#pragma once

#include <QString>

namespace kestrow {

// What a bouquet node carries: its file (user bouquets), number and lock.
struct BouquetNodeData
{
    QString fileName;
    qint32 number = 0;
    bool locked = false;
};

} // namespace kestrow
