#pragma once

#include "core/bouquetid.h"
#include "core/section.h"
#include "core/servicetable.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrow {

class Context;
class EditHistory;
class FileSet;

// Bouquets made from the services: one for a satellite or a package, one
// for each satellite or package, and the split of the receiver's scanned
// bouquets by satellite position. An Enigma 1 set gets provider bouquets.
// An Enigma 2 set, whose save writes no provider bouquets, gets TV and Radio
// user bouquets instead: each service goes to the bouquet of its kind, so a
// name with services of both kinds gives one bouquet in each section. Each
// function logs what it does, tells the result and pushes its work as one
// command on the history (none when nothing changes). The services are
// given in the order the list shows them, which is the order they are
// visited in.
class BouquetGeneration
{
public:
    // The bouquet "Make Bouquet for this satellite" fills: an existing one,
    // or a new one with this caption (the Add dialog's answer). In an
    // Enigma 2 set the services of the other kind go to the bouquet of the
    // other section with the same caption, made when there is none.
    struct Target
    {
        std::optional<BouquetId> existing;
        QString newName;
    };

    // The section a generated entry for a service goes to: the Providers of
    // an Enigma 1 set. An Enigma 2 set has no provider bouquets file, so
    // there a radio service goes to a Radio user bouquet and any other to a TV one.
    [[nodiscard]] static Section sectionFor(const FileSet &set, const Service &service);

    // "@" and the satellite's name, or "@Satellite at " and the position.
    [[nodiscard]] static QString satelliteBouquetName(const FileSet &set, qint32 position);
    // The name the Add dialog starts with for a satellite: "@" and its name,
    // or nothing when the position has no name.
    [[nodiscard]] static QString presetBouquetName(const FileSet &set, qint32 position);
    // "E19,2", "W05,0": the side and the position with at least four characters.
    [[nodiscard]] static QString positionPrefix(qint32 position);

    // Puts every service among `services` at the position of `selected`
    // into the target bouquet. A new target is made and the one for the
    // kind of `selected` shown. Returns how many services were added.
    static int bouquetForSatellite(const Context &context, EditHistory &history, const QList<ServiceId> &services,
        ServiceId selected, const Target &target);
    // One bouquet per satellite for the services. Returns the entries added.
    static int bouquetPerSatellite(const Context &context, EditHistory &history, const QList<ServiceId> &services);
    // The services whose package is `package` into the bouquet of that name.
    static int bouquetForPackage(
        const Context &context, EditHistory &history, const QList<ServiceId> &services, const QString &package);
    // One bouquet per package; packages that differ only in case share the
    // bouquet of the one met first.
    static int bouquetPerPackage(const Context &context, EditHistory &history, const QList<ServiceId> &services);

    // Splits every provider bouquet the receiver scanned into one bouquet
    // per satellite position of its services, named by the position prefix
    // and the bouquet's name, and removes the scanned bouquet; in an
    // Enigma 2 set there is nothing to split. Returns how many bouquets
    // were made.
    static int prefixProviderBouquets(const Context &context, EditHistory &history);
};

} // namespace kestrow
