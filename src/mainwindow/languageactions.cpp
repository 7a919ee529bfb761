/*
 * Keeps the program's language. loadMessages gives the messages the stored language's lines before
 * any form exists; start translates the built window, falls back to English when that fails, and
 * builds the Language menu. switchTo stores a language picked from the menu, retranslates every
 * open form and the messages, and signals the change. The language is held in the settings, in
 * m_language and in the menu's checks, and m_qtTexts is switched with it. updateAllFiles writes
 * language files only while m_updateAllowed is still true.
 */
#include "mainwindow/languageactions.h"

#include "core/busyscope.h"
#include "core/context.h"
#include "core/datafiles.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/ui.h"
#include "lang/languages.h"
#include "lang/qttranslations.h"
#include "mainwindow/formcatalogue.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>

namespace kestrow {

LanguageActions::LanguageActions(FormMain &window, Settings &settings, MainActions &actions)
    : QObject(&window)
    , m_window(window)
    , m_settings(settings)
    , m_menu(*actions.languageMenu())
    , m_updateCommand(*actions.items().menu.updateLanguageFiles)
{
    actions.carryOut(&m_updateCommand, this, &LanguageActions::updateAllFiles);
}

void LanguageActions::loadMessages(Settings &settings, Messages &messages)
{
    const QString language = settings.stringValue(SettingKey::Language);
    // English needs no lines; any other language is loaded only when its file can be found, and
    // otherwise the messages are left as they were.
    if (language == Languages::English)
        messages.setLanguage(language, {});
    else if (!Languages::locate(language).isEmpty())
        messages.setLanguage(language, Languages::lines(language));
}

void LanguageActions::start()
{
    const Context &context = m_window.context();
    m_language = m_settings.stringValue(SettingKey::Language);
    // On success an English start leaves the update allowed; any other language forbids it, since
    // the forms then no longer show their English texts.
    if (Languages::translate(m_window, m_language, false)) {
        m_updateAllowed = m_language == Languages::English;
    } else {
        // When translation fails, the warning is both logged and shown, and English is stored in
        // the settings so the next start begins in English; the messages lose their lines to
        // match.
        const QString text = QStringLiteral("Error initializing language to ") + m_language
            + QStringLiteral(", defaulted to original English version");
        context.writeLog(LogSeverity::Warning, text);
        context.ui().warning(text);
        m_updateAllowed = true;
        m_language = Languages::English;
        m_settings.setValue(SettingKey::Language, m_language);
        context.messages().setLanguage(m_language, {});
    }
    m_qtTexts.use(m_language);
    buildMenu();
    // The developer command starts hidden, whatever state it had before.
    setDeveloperMode(false);
}

void LanguageActions::setDeveloperMode(bool developer)
{
    m_updateCommand.setVisible(developer);
}

void LanguageActions::buildMenu()
{
    // The menu is emptied first, so building it again adds no duplicates; the action group makes
    // the checks exclusive, so only one language is checked at a time.
    m_menu.clear();
    auto *group = new QActionGroup(&m_menu);
    for (const QString &language : Languages::available()) {
        // Each language by the name it calls itself, never translated.
        QAction *item = m_menu.addAction(QtTranslations::nativeName(language));
        // The object name "nt" followed by the language is how switchTo finds the item to check,
        // and the data carries the language that updateAllFiles reads back.
        item->setObjectName(QStringLiteral("nt") + language);
        item->setData(language);
        item->setCheckable(true);
        item->setChecked(language == m_language);
        group->addAction(item);
        // The language is captured by value, so each item switches to its own language.
        connect(item, &QAction::triggered, this, [this, language] { switchTo(language); });
    }
}

void LanguageActions::switchTo(const QString &language)
{
    const Context &context = m_window.context();
    // The busy state lasts until the function returns.
    BusyScope busy(context.ui());
    m_language = language;
    m_settings.setValue(SettingKey::Language, language);
    for (QAction *item : m_menu.actions())
        item->setChecked(item->objectName() == QStringLiteral("nt") + language);
    // After any switch, even back to English, the update stays forbidden, since forms may already
    // hold translated texts.
    m_updateAllowed = false;
    // Every form the program has made takes the new texts; one made later
    // takes them as it is made.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *form : windows) {
        // Only top-level widgets whose object name starts with "Form" are translated; true is
        // passed here, where start passes false.
        if (form->objectName().startsWith(QLatin1String("Form")))
            (void)Languages::translate(*form, language, true);
    }
    context.messages().setLanguage(
        language, language == Languages::English ? QStringList() : Languages::lines(language));
    m_qtTexts.use(language);
    // Receivers rebuild what they made from the old texts.
    emit languageChanged();
}

void LanguageActions::updateAllFiles()
{
    const Context &context = m_window.context();
    if (!m_updateAllowed) {
        context.ui().error(QStringLiteral("This option is only available if the program is started in English\r"
                                          "and no language selection is made"));
        return;
    }
    Languages::UpdateReport report;
    {
        BusyScope busy(context.ui());
        QStringList languages;
        // The languages are read back from the menu items' data, so only languages listed in the
        // menu are updated.
        for (const QAction *item : m_menu.actions())
            languages.append(item->data().toString());
        const FormCatalogue catalogue(m_window);
        report
            = Languages::update(languages, catalogue.forms(), DataFiles::userDirectory(), QDateTime::currentDateTime());
    }
    // Each skipped entry is shown as an error of its own, and then each file that could not be
    // written, by name.
    for (const QString &skipped : std::as_const(report.skipped))
        context.ui().error(skipped);
    for (const QString &file : std::as_const(report.failed))
        context.ui().error(context.msg(QStringLiteral("File % could not be written."), {file}));
}

} // namespace kestrow
