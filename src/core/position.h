#pragma once

#include <QString>

namespace kestrow {

// A satellite position with its shown text and name.
struct Position
{
    qint32 PosInt = 0;
    QString PosStr;
    QString PosName;
};

} // namespace kestrow
