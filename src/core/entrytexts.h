#pragma once

#include <QByteArray>
#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>

namespace kestrow {

// The texts of a bouquet entry. Nearly every entry has none or the same few
// as many others, so entries with the same texts hold one copy of them.
struct EntryTexts : QSharedData
{
    // The description as the file holds it (UTF-8 bytes); empty when none.
    QByteArray descr;
    // What of the reference is written back as read (see BouquetEntry).
    QByteArray keptText;
    // Lines of the bouquet file before the entry (see BouquetEntry).
    QList<QByteArray> linesBefore;

    // The block of an entry without any text, shared by all of them.
    static const QSharedDataPointer<EntryTexts> &empty()
    {
        static const QSharedDataPointer<EntryTexts> none(new EntryTexts);
        return none;
    }
};

} // namespace kestrow
