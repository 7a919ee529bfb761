#pragma once

#include "support/servicereference.h"

#include <QByteArray>
#include <QList>

namespace kestrow::test {

// A bouquet or index file as plainly read: its "#NAME" line and its items
// in order. An item is a "#SERVICE" line with the "#DESCRIPTION" line that
// follows it, or any other line (Enigma 1's "#TYPE" and path lines,
// "#END_DESCRIPTION"). Line ends and blank lines are not kept.
struct BouquetFile
{
    struct Item
    {
        bool isService = false;
        ServiceReference reference;
        QByteArray description;
        bool hasDescription = false;
        QByteArray text; // of a line that is not a "#SERVICE" line
        int line = 0;

        // What makes two items the same.
        [[nodiscard]] QByteArray key() const;
        // Items that stand for the same thing, changed or not.
        [[nodiscard]] QByteArray relation() const;
        // The item as written, for reports.
        [[nodiscard]] QByteArray shown() const;
    };

    [[nodiscard]] static BouquetFile parse(const QByteArray &content);

    QByteArray name;
    int nameLine = 0;
    QList<Item> items;
};

} // namespace kestrow::test
