#pragma once

#include "core/servicetable.h"

#include <QList>
#include <QString>

namespace kestrow {

class Context;
class FileSet;

// The services a command works through, as the list's selection names them.
class SelectedServices
{
public:
    // The ids up to the first one the set does not hold. That one is an
    // internal error: `errorText` is shown (untranslated, as it names the
    // command) and the command goes on with the services before it only.
    [[nodiscard]] static QList<ServiceId> upToUnknown(
        const Context &context, const FileSet &set, const QList<ServiceId> &services, const QString &errorText);
};

} // namespace kestrow
