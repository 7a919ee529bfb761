#pragma once

#include <QString>

namespace kestrow {

// A satellite position with its shown text and name.
struct Position
{
    qint32 position = 0;
    QString text;
    QString name;
};

} // namespace kestrow
