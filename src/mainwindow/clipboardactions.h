#pragma once

#include "core/entryid.h"
#include "core/servicetable.h"

#include <QObject>

#include <vector>

namespace kestrow {

class Context;
class EditHistory;
class MainActions;
class MainLists;
class Settings;

// Cut, copy and paste in the services list and the details list: the popup
// items and the keys Ctrl+X, Ctrl+C and Ctrl+V of both lists. The paste
// items are enabled only while the clipboard holds a copy the program can
// paste, and follow the clipboard as it changes.
class ClipboardActions : public QObject
{
    Q_OBJECT

public:
    ClipboardActions(MainActions &actions, MainLists &lists, const Context &context, EditHistory &history,
        Settings &settings, QObject *parent);

    // Copies the selected services, and with `cut` deletes them.
    void copyServices(bool cut);
    void pasteServices();
    // Copies the selected entries of the bouquet on show, and with `cut` deletes them.
    void copyEntries(bool cut);
    void pasteEntries();

private:
    // Whether the paste items may be enabled now.
    [[nodiscard]] bool servicesPasteEnabled() const;
    [[nodiscard]] bool detailsPasteEnabled() const;
    void selectEntries(const std::vector<EntryId> &entries);

    MainActions &m_actions;
    MainLists &m_lists;
    const Context &m_context;
    EditHistory &m_history;
    Settings &m_settings;
    // Whether the clipboard holds a copy the program can paste, as it last
    // said: the paste items are asked on every change of a selection.
    bool m_holdsItems = false;
};

} // namespace kestrow
