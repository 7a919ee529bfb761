#pragma once

#include <QString>

namespace kestrow {

// The program's options that readers, writers and editing commands consult,
// copied from the settings by whoever makes the Context they travel in.
struct ProgramOptions
{
    bool allowDuplicates = false;
    bool showResultMessages = true;
    bool acceptServicesVersion4 = true;
    // Receiver directories of the active connection, used in lines that name files there.
    QString servicesPath = QStringLiteral("/var/tuxbox/config/enigma/");
    QString userBouquetsPath = QStringLiteral("/var/tuxbox/config/enigma/");
};

} // namespace kestrow
