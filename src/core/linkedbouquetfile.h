#pragma once

#include <QByteArray>
#include <QString>

namespace kestrow {

// A bouquet file that an entry of a user bouquet points to (a sub-bouquet,
// or the list of an alternatives entry) and that is no bouquet of the
// tree itself. The program does not edit it: it is kept as read and
// written back whole, so a save into another directory takes it along.
struct LinkedBouquetFile
{
    QString fileName;
    // Its "#NAME", for showing it.
    QString caption;
    QByteArray content;
};

} // namespace kestrow
