#pragma once

#include "lang/helpfile.h"
#include "lang/website.h"

#include <QObject>

class QAction;
class QWidget;

namespace kestrow {

class Context;
class MainActions;
class Settings;

// The window's commands about the program itself: the user guide, the
// About dialog and the web site of the logo menu.
class HelpActions : public QObject
{
    Q_OBJECT

public:
    HelpActions(MainActions &actions, const Context &context, Settings &settings, QWidget *window);

    void showHelp();
    void showAbout();

private:
    const Context &m_context;
    Settings &m_settings;
    QWidget *m_window;
    QAction *m_checkForNewVersion;
    HelpFile m_helpFile;
    WebSite m_webSite;
};

} // namespace kestrow
