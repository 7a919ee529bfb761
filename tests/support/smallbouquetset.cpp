/*
 * Builds one small set in memory for the view tests: a known position, four services, a TV user
 * bouquet and a provider bouquet, then their entries. Positions and services come first and
 * bouquets before entries, because each entry goes into a bouquet looked up by section and number.
 */
#include "support/smallbouquetset.h"

#include "core/text.h"

namespace kestrow::test {

SmallBouquetSet::SmallBouquetSet()
{
    // Only 19.2E gets a name here; arte sits at 130 and the cable service at position 0.
    set.addPosition({192, QStringLiteral("19.2E"), QStringLiteral("Astra 1")});
    addService(1, "Das Erste", 192, 's');
    addService(2, "arte", 130, 's');
    addService(3, "Kabel eins", 0, 'c');
    addService(4, "ZDF", 192, 's');

    set.addSection(Section::Tv);
    set.appendLoadedBouquet(
        Section::Tv, {QStringLiteral("Favourites"), {QStringLiteral("userbouquet.ace00.tv"), 0, false}});
    set.addSection(Section::Provider);
    // The provider bouquet has no file name, and tests look it up by its number 5.
    set.appendLoadedBouquet(Section::Provider, {QStringLiteral("ARD"), {QString(), 5, false}});

    addEntry(Section::Tv, 0, 1, "Das Erste", EntryKind::Service);
    addEntry(Section::Tv, 0, 2, "arte", EntryKind::RenamedService, "my arte");
    addEntry(Section::Tv, 0, 0, "News", EntryKind::Marker);
    // No service 9 is ever added, so this entry has no service behind it.
    addEntry(Section::Tv, 0, 9, "Gone", EntryKind::Service);
    addEntry(Section::Tv, 0, 3, "Kabel eins", EntryKind::Service);
    addEntry(Section::Provider, 5, 4, "ZDF", EntryKind::Service);
    addEntry(Section::Provider, 5, 1, "Das Erste", EntryKind::Service);
    addEntry(Section::Provider, 5, 2, "arte", EntryKind::Service);
}

void SmallBouquetSet::addService(qint32 number, const char *name, qint32 pos, char stc)
{
    Service s;
    s.id = ServiceId(number);
    s.sid = number;
    // All services share namespace, TSID and NID, so only the SID, equal to the number, tells them
    // apart.
    s.dvbNamespace = 0xC00000;
    s.tsid = 0x400;
    s.onid = 1;
    s.type = 1;
    s.setRawName(QByteArray(name));
    s.position = pos;
    s.delivery = stc;
    s.frequency = 11494000;
    s.number = number;
    set.insertServices({s});
}

void SmallBouquetSet::addEntry(
    Section section, qint32 bouquetNumber, qint32 service, const char *name, EntryKind kind, const char *descr)
{
    BouquetEntry e;
    e.name = QString::fromUtf8(name);
    e.setDescription(QByteArray(descr));
    e.kind = kind;
    // A marker carries no service key at all.
    if (kind != EntryKind::Marker) {
        e.sid = service;
        e.dvbNamespace = 0xC00000;
        e.tsid = 0x400;
        e.onid = 1;
        e.serviceType = 1;
        e.serviceId = ServiceId(service);
    }
    set.insertEntries(set.bouquetId(section, bouquetNumber), -1, {e});
}

QStringList SmallBouquetSet::captions() const
{
    QStringList list;
    for (const BouquetEntry &entry : set.shownEntries())
        list.append(entry.caption());
    return list;
}

} // namespace kestrow::test
