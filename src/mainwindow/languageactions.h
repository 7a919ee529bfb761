#pragma once

#include "lang/qttranslations.h"

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace kestrow {

class Context;
class FormMain;
class MainActions;
class Messages;
class Settings;

// The window's language: chosen at start from the settings, switched from
// the Language menu while the program runs, and the developer's command
// that writes the texts of every form into the language files.
class LanguageActions : public QObject
{
    Q_OBJECT

public:
    LanguageActions(FormMain &window, Settings &settings, MainActions &actions);

    // Before any form is made: the messages take the stored language's
    // lines, so that what the forms say as they are built is translated.
    static void loadMessages(Settings &settings, Messages &messages);
    // Once the window is built: its texts from the file, or the fall-back
    // to English when the stored language has none; then the menu.
    void start();
    // "Update all language files" is shown only to the makers of language files.
    void setDeveloperMode(bool developer);

    void switchTo(const QString &language);
    void updateAllFiles();

signals:
    // The texts changed: what the window builds from them must be made again.
    void languageChanged();

private:
    void buildMenu();

    FormMain &m_window;
    Settings &m_settings;
    QMenu &m_menu;
    QAction &m_updateCommand;
    QString m_language;
    QtTranslations m_qtTexts;
    // The update writes the English texts, so it is only allowed while every
    // form still shows them.
    bool m_updateAllowed = false;
};

} // namespace kestrow
