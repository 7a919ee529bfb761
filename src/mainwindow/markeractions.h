#pragma once

#include "core/entryid.h"

#include <QObject>

#include <vector>

class QModelIndex;

namespace kestrow {

class Context;
class EditHistory;
class MainActions;
class MainLists;
class Settings;

// The details list's marker and naming commands: the popup items, Ctrl+R
// and Ctrl+Shift+F in the list, and a double click on a marker, which edits
// its text. Each reads the selection and runs its command.
class MarkerActions : public QObject
{
    Q_OBJECT

public:
    MarkerActions(MainActions &actions, MainLists &lists, const Context &context, EditHistory &history,
        Settings &settings, QObject *parent);

    void insertMarker();
    void editMarker();
    void insertMarkersAtSatelliteChanges();
    void insertMarkersAtPackageChanges();
    void renameEntries();
    void formatEntryNames();

private:
    // A double click on a marker edits its text.
    void editMarkerAt(const QModelIndex &index);

    MainLists &m_lists;
    const Context &m_context;
    EditHistory &m_history;
    Settings &m_settings;
};

} // namespace kestrow
