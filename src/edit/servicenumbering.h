#pragma once

#include "core/servicetable.h"

#include <QList>

namespace kestrow {

class Context;
class EditHistory;

// Commands on all services at once: the "New" mark of the services no user
// bouquet uses or of the chosen ones, and new service numbers. Each pushes one command on the
// history (none when nothing changes).
class ServiceNumbering
{
public:
    // Marks the services that no TV or Radio user bouquet holds as New and
    // takes the mark from the others; provider bouquets do not count.
    // Returns how many services are marked.
    static int markServicesNotInUserBouquets(
        const Context &context, EditHistory &history, const QList<ServiceId> &services);

    // Takes the New mark from the services that have it. Returns how many
    // services had it.
    static int clearNewFlags(const Context &context, EditHistory &history, const QList<ServiceId> &services);

    // Gives the services, in the order given, the numbers 200, 201, 202 …
    // Returns how many services got another number.
    static int renumberServices(const Context &context, EditHistory &history, const QList<ServiceId> &services);

    // The first number a renumbering gives out.
    static constexpr qint32 FirstNumber = 200;
};

} // namespace kestrow
