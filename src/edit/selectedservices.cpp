#include "edit/selectedservices.h"

#include "core/fileset.h"
#include "core/ui.h"

namespace kestrow {

QList<ServiceId> SelectedServices::upToUnknown(
    const FileSet &set, const QList<ServiceId> &services, const QString &errorText)
{
    for (qsizetype i = 0; i < services.size(); ++i) {
        if (set.services().findId(services.at(i)) < 0) {
            set.ui().error(errorText);
            return services.first(i);
        }
    }
    return services;
}

} // namespace kestrow
