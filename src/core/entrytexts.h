#pragma once

#include <QByteArray>
#include <QSharedData>
#include <QSharedDataPointer>

namespace kestrow {

// The two texts of a bouquet entry. Nearly every entry has none or the same
// few as many others, so entries with the same two hold one copy of them.
struct EntryTexts : QSharedData
{
    // The description as the file holds it (UTF-8 bytes); empty when none.
    QByteArray descr;
    // What of the reference is written back as read (see BouquetEntry).
    QByteArray keptText;

    // The block of an entry without either text, shared by all of them.
    static const QSharedDataPointer<EntryTexts> &empty()
    {
        static const QSharedDataPointer<EntryTexts> none(new EntryTexts);
        return none;
    }
};

} // namespace kestrow
