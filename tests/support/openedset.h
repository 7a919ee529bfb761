#pragma once

#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/settings.h"
#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"
#include "support/testset.h"

namespace kestrow::test {

// A document opened and saved as the window does, its directories chosen
// through the scripted Ui, with settings in memory.
struct OpenedSet : TestSet
{
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};

    bool open(const QString &directory, FileSetLoader::Errors *errors = nullptr)
    {
        ui.queueDirectory(directory);
        return FileSetLoader::openChosen(context, set, settings, errors);
    }
    bool saveAs(const QString &directory, FileWriter *writer = nullptr)
    {
        ui.queueDirectory(directory);
        return FileSetSaver::SaveAs(context, set, settings, writer);
    }
};

} // namespace kestrow::test
