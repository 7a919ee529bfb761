#pragma once

#include "core/bouquetentry.h"
#include "support/testset.h"

#include <QStringList>

namespace kestrow::test {

// Four services (one on cable, one whose entry outlives it), a TV user
// bouquet with a service, a renamed service, a marker, an entry without its
// service and a cable service, and a provider bouquet as the receiver
// scanned it.
struct SmallBouquetSet : TestSet
{
    SmallBouquetSet();

    void addService(qint32 number, const char *name, qint32 pos, char stc);
    void addEntry(Section section, qint32 bouquetNumber, qint32 service, const char *name, EntryKind kind,
        const char *descr = "");
    // The captions of the entries of the bouquet on show, in its order.
    [[nodiscard]] QStringList captions() const;
};

} // namespace kestrow::test
