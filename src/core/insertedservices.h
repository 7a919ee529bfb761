#pragma once

#include "core/servicetable.h"

#include <QList>

namespace kestrow {

// Services added to a set, with the set's counters as they were before, so
// that taking the services out again gives the counters back too.
struct InsertedServices
{
    QList<ServiceId> ids;
    ServiceId lastIdBefore;
    qint32 highestNumberBefore = 0;
};

} // namespace kestrow
