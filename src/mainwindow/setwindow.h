#pragma once

#include <QString>

namespace kestrow {

class Context;
class FileSet;

// The window that holds the loaded set, as the dialogs that fetch and send
// sets need it: they read the set and ask the window to save, replace or
// open it, and to switch the active profile.
class SetWindow
{
public:
    [[nodiscard]] virtual const Context &context() const = 0;
    [[nodiscard]] virtual FileSet &fileSet() = 0;
    // Saves the loaded set into its directory; false when it was not saved.
    virtual bool saveSet() = 0;
    // Saves unsaved changes first when the user wants; false when the set in
    // memory must stay.
    [[nodiscard]] virtual bool mayReplaceSet() = 0;
    // Opens a set just received, after mayReplaceSet() allowed it.
    virtual bool openReceivedSet(const QString &directory) = 0;
    // Makes a stored profile the active connection; false when there is none of that name.
    virtual bool switchActiveProfile(const QString &profileName) = 0;

protected:
    ~SetWindow() = default;
};

} // namespace kestrow
