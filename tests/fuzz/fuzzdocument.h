#pragma once

#include "quietui.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/satellitetransponder.h"
#include "core/table.h"
#include "core/settings.h"

namespace kestrow {

// A document as the program holds one, with settings in memory and a Ui
// that shows nothing.
struct FuzzDocument
{
    ProgramLog log;
    Messages messages;
    QuietUi ui;
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    Context context {log, messages, ui};
    FileSet set;
    Table<SatelliteTransponder> transponders;

    explicit FuzzDocument(bool acceptVersion4 = true)
    {
        context.changeOptions([&](ProgramOptions &options) { options.acceptServicesVersion4 = acceptVersion4; });
    }
};

} // namespace kestrow
