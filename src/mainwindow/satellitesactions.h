#pragma once

#include <QObject>

class QWidget;

namespace kestrow {

class Context;
class EditHistory;
class MainActions;
class Settings;

// The window's commands on the set directory's satellites.xml: the update
// from the loaded services, the clean-up and the editor.
class SatellitesActions : public QObject
{
    Q_OBJECT

public:
    SatellitesActions(
        MainActions &actions, const Context &context, EditHistory &history, Settings &settings, QWidget *parent);

    void update(bool cleanUp);
    // Reads the file and shows the editor.
    void edit();

private:
    const Context &m_context;
    EditHistory &m_history;
    Settings &m_settings;
    QWidget *m_window;
};

} // namespace kestrow
