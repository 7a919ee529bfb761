/*
 * Cuts a command's service list at the first id the set does not hold, showing an error for that
 * id.
 */
#include "edit/selectedservices.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/ui.h"

namespace kestrow {

QList<ServiceId> SelectedServices::upToUnknown(
    const Context &context, const FileSet &set, const QList<ServiceId> &services, const QString &errorText)
{
    for (qsizetype i = 0; i < services.size(); ++i) {
        if (set.services().findId(services.at(i)) < 0) {
            context.ui().error(errorText);
            // E.g. ids [a, b, x, c] with x unknown give [a, b].
            return services.first(i);
        }
    }
    return services;
}

} // namespace kestrow
