/*
 * Connects the help, About and web site actions to their handlers. The help file is opened in the
 * language stored in the settings. The About dialog copies the caption and enabled state of the
 * Check for new version menu item, keeps its position in the settings between showings, and can
 * return a result that triggers that item.
 */
#include "mainwindow/helpactions.h"

#include "core/settings.h"
#include "dialogs/formposition.h"
#include "lang/formabout.h"
#include "mainwindow/mainactions.h"

#include <QAction>
#include <QPushButton>

namespace kestrow {

HelpActions::HelpActions(MainActions &actions, const Context &context, Settings &settings, QWidget *window)
    : QObject(window)
    , m_context(context)
    , m_settings(settings)
    , m_window(window)
    , m_checkForNewVersion(actions.items().menu.checkForNewVersion)
    , m_helpFile(context)
    , m_webSite(context, settings)
{
    const WindowActions &items = actions.items();
    actions.carryOut(items.menu.help, this, &HelpActions::showHelp);
    actions.carryOut(items.menu.about, this, &HelpActions::showAbout);
    actions.carryOut(items.logo.goToWebsite, this, [this] { (void)m_webSite.open(); });
}

void HelpActions::showHelp()
{
    (void)m_helpFile.open(m_settings.stringValue(SettingKey::Language));
}

void HelpActions::showAbout()
{
    const QString formName = QStringLiteral("FormAbout");
    // The dialog is a local object: exec blocks until it closes, and it is destroyed when the
    // function returns.
    FormAbout about(m_context, m_checkForNewVersion->text(), m_webSite.contactName(), m_window);
    about.bCheckNewVersion()->setEnabled(m_checkForNewVersion->isEnabled());
    connect(&about, &FormAbout::contactClicked, this, [this] { (void)m_webSite.open(); });
    // The position is restored before exec and stored after it under the name "FormAbout", so each
    // showing opens where the last one closed.
    FormPosition::restore(about, m_settings, formName);
    const int result = about.exec();
    FormPosition::store(about, m_settings, formName);
    // The check runs once the dialog is gone, as the menu item's own.
    if (result == FormAbout::CheckForNewVersion)
        m_checkForNewVersion->trigger();
}

} // namespace kestrow
