/*
 * Tests the window's languages. Every form text must have a non-empty line in each shipped
 * language file. Starting in German translates menus, tool tips, new dialogs, the tree's sections
 * and Qt's own buttons, but not shortcut labels. An unknown language falls back to English with a
 * warning. A switch at run time retranslates the open forms and the messages. The developer update
 * rewrites the language files, keeps their translations and saves the file it replaces.
 * LanguagesTest stores the language before the window is built, so each test must call startIn
 * before touching the window.
 */
#include "core/datafiles.h"
#include "dialogs/formadd.h"
#include "lang/formtexts.h"
#include "lang/languagefile.h"
#include "lang/languages.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/formcatalogue.h"
#include "mainwindow/languageactions.h"
#include "mainwindow/mainactions.h"
#include "views/bouquetdetails.h"
#include "dialogs/formoptions.h"
#include "windowtest.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QTemporaryDir>

namespace kestrow::test {
namespace {

// The value of a form text's line in a language's file, or nothing.
std::optional<QString> fileText(const QString &language, const QString &key)
{
    // A key matches a line that starts with it followed by '=', in any case. For
    // "pFormAdd.bCancel.Caption", the text after that '=' is decoded and returned.
    for (const QString &line : Languages::lines(language)) {
        if (line.startsWith(key + QLatin1Char('='), Qt::CaseInsensitive))
            return LanguageFile::decode(line.mid(key.size() + 1));
    }
    // nullopt lets callers tell a missing line apart from an empty one.
    return std::nullopt;
}

QString german(const char *key)
{
    // "(none)" stands in for a missing line, so a failed comparison shows a readable value.
    return fileText(QStringLiteral("German"), QString::fromLatin1(key)).value_or(QStringLiteral("(none)"));
}

QString caption(const QAction *action)
{
    // An action's text may carry its shortcut after a tab: "Find\tCtrl-F" gives "Find".
    return action->text().section(QLatin1Char('\t'), 0, 0);
}

class LanguagesTest : public WindowTest
{
protected:
    void startIn(const QString &language)
    {
        // The language is stored before the window exists, so the window starts in it.
        settings.setValue(SettingKey::Language, language);
        WindowTest::SetUp();
    }
    // Left empty so the fixture builds no window until a test has chosen its language.
    void SetUp() override { }
};

TEST_F(LanguagesTest, EveryFormTextHasALineInEachLanguage)
{
    startIn(QStringLiteral("English"));
    const FormCatalogue catalogue(*window);
    for (const QString &language : {QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("Dutch")}) {
        ASSERT_FALSE(Languages::locate(language).isEmpty()) << qPrintable(language);
        for (QWidget *form : catalogue.forms()) {
            for (const LanguageFile::FormText &text : FormTexts::collect(*form)) {
                // Built as 'p' + form name + '.' + component + '.' + property, the same form as
                // "pFormAdd.bCancel.Caption" below.
                const QString key = QLatin1Char('p') + form->objectName() + QLatin1Char('.') + text.component
                    + QLatin1Char('.') + text.property;
                const std::optional<QString> value = fileText(language, key);
                // A line of blanks counts as missing.
                EXPECT_TRUE(value && !value->trimmed().isEmpty())
                    << qPrintable(language) << " has no text for " << qPrintable(key) << " (" << qPrintable(text.text)
                    << ")";
            }
        }
    }
}

TEST_F(LanguagesTest, AStartInGermanShowsTheWindowInGermanAndTheMenuOfLanguages)
{
    startIn(QStringLiteral("German"));
    const WindowActions &items = actions();
    // The German caption is taken from the file itself and must differ from the English one.
    EXPECT_EQ(caption(items.menu.open), german("pFormMain.fmOpen.Caption"));
    EXPECT_NE(caption(items.menu.open), QStringLiteral("Open"));
    EXPECT_EQ(items.toolBar.open->toolTip(), german("pFormMain.tbOpen.Hint"));
    // Menus, their access keys and the shortcut labels stay as they were.
    EXPECT_TRUE(items.menu.search->text().endsWith(QStringLiteral("\tCtrl-F")));
    // A dialog made now speaks German too, through its messages and its file lines.
    FormAdd add(window->context(), window->fileSet(), settings);
    // A dialog built after the start uses both its file lines and the translated messages.
    EXPECT_EQ(add.findChild<QPushButton *>(QStringLiteral("bCancel"))->text(), german("pFormAdd.bCancel.Caption"));
    EXPECT_EQ(add.windowTitle(), messages.formatMessage(QStringLiteral("FormAdd"), QStringLiteral("Add to bouquet")));
    EXPECT_NE(add.windowTitle(), QStringLiteral("Add to bouquet"));

    QMenu *menu = window->mainActions().languageMenu();
    QStringList languages;
    for (const QAction *item : menu->actions()) {
        languages.append(item->text());
        // Each item's object name is "nt" plus its language, such as "ntGerman", and only German
        // is checked.
        EXPECT_EQ(item->objectName(), QStringLiteral("nt") + item->data().toString());
        EXPECT_EQ(item->isChecked(), item->data().toString() == QStringLiteral("German")) << qPrintable(item->text());
    }
    // Each language by its own name.
    EXPECT_EQ(
        languages, (QStringList {QStringLiteral("Nederlands"), QStringLiteral("English"), QStringLiteral("Deutsch")}));
    // The words of the lists, the tree's sections and Qt's own buttons speak German too.
    const QModelIndex tvRoot = window->lists().bouquetTree()->model()->index(0, 0);
    EXPECT_EQ(tvRoot.data().toString(),
        messages.formatMessage(QStringLiteral("FormMain"), QStringLiteral("TV User Bouquets")));
    EXPECT_NE(tvRoot.data().toString(), QStringLiteral("TV User Bouquets"));
    // Qt's own buttons are only checked when Qt's German translation is installed.
    if (QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm"))) {
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    }
    // The update command stays hidden outside developer mode.
    EXPECT_FALSE(items.menu.updateLanguageFiles->isVisible());
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(LanguagesTest, ALanguageWithoutAFileFallsBackToEnglish)
{
    startIn(QStringLiteral("Klingon"));
    const QString text
        = QStringLiteral("Error initializing language to Klingon, defaulted to original English version");
    // The fallback is reported once, as a warning, and the same text is logged at warning level.
    EXPECT_EQ(ui.texts(ScriptedUi::Kind::Warning), QStringList {text});
    const auto logged = std::find_if(log.entries().begin(), log.entries().end(),
        [&text](const LogEntry &entry) { return entry.text == text && entry.severity == LogSeverity::Warning; });
    EXPECT_NE(logged, log.entries().end());
    // The stored language is reset to English, so the next start does not warn again.
    EXPECT_EQ(settings.stringValue(SettingKey::Language), QStringLiteral("English"));
    EXPECT_EQ(caption(actions().menu.open), QStringLiteral("Open"));
    EXPECT_TRUE(messages.isEnglish());
}

TEST_F(LanguagesTest, SwitchingChangesTheOpenFormsAndTheMessages)
{
    startIn(QStringLiteral("English"));
    FormOptions &options = window->formOptions();
    QAction *germanItem = window->mainActions().languageMenu()->findChild<QAction *>(QStringLiteral("ntGerman"));
    ASSERT_TRUE(germanItem);
    // A TV bouquet on show: the pane's caption names its section.
    QAbstractItemModel *tree = window->lists().bouquetTree()->model();
    // The first child of the first root is the first TV bouquet.
    window->lists().bouquetTree()->setCurrentIndex(tree->index(0, 0, tree->index(0, 0)));
    ASSERT_EQ(
        window->findChild<QLabel *>(QStringLiteral("_lDetails"))->text(), QStringLiteral("TV User Bouquet details"));
    germanItem->trigger();
    EXPECT_EQ(settings.stringValue(SettingKey::Language), QStringLiteral("German"));
    EXPECT_TRUE(germanItem->isChecked());
    EXPECT_EQ(caption(actions().menu.open), german("pFormMain.fmOpen.Caption"));
    EXPECT_EQ(options.findChild<QPushButton *>(QStringLiteral("bSave"))->text(), german("pFormOptions.bSave.Caption"));
    EXPECT_EQ(window->lists().detailsModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
        messages.formatMessage(QStringLiteral("FormMain"), QStringLiteral("Service")));
    // The pane caption must be rebuilt in the new language, so it is compared with the caption
    // computed now.
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("_lDetails"))->text(),
        BouquetDetails::paneCaption(window->context(), window->fileSet()));
    EXPECT_FALSE(messages.isEnglish());

    // Back to English: the English file gives the forms their texts back.
    window->languageActions().switchTo(QStringLiteral("English"));
    EXPECT_EQ(caption(actions().menu.open), QStringLiteral("Open"));
    EXPECT_EQ(options.findChild<QPushButton *>(QStringLiteral("bSave"))->text(), QStringLiteral("Save"));
    EXPECT_TRUE(messages.isEnglish());

    // The update writes English texts: not after a switch.
    window->setDeveloperMode(true);
    // The update is refused after a language switch, even in developer mode.
    actions().menu.updateLanguageFiles->trigger();
    EXPECT_EQ(ui.texts(ScriptedUi::Kind::Error),
        QStringList {QStringLiteral(
            "This option is only available if the program is started in English\rand no language selection is made")});
}

TEST_F(LanguagesTest, UpdateAllLanguageFilesKeepsTranslationsAndSavesTheOldFile)
{
    QTemporaryDir userData;
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // The XDG data location points at a temporary directory so the update writes its files there;
    // the old value is restored at the end.
    qputenv("XDG_DATA_HOME", QFile::encodeName(userData.path()));
    startIn(QStringLiteral("English"));
    window->setDeveloperMode(true);
    ASSERT_TRUE(actions().menu.updateLanguageFiles->isVisible());
    actions().menu.updateLanguageFiles->trigger();
    EXPECT_TRUE(ui.messages().empty());
    const QDir written(DataFiles::userDirectory());
    const QStringList shipped = Languages::lines(QStringLiteral("German"));
    const QStringList german = LanguageFile::read(written.filePath(QStringLiteral("German.lng")));
    ASSERT_FALSE(german.isEmpty());
    // The first line of the written file is the program's version after a "v".
    EXPECT_TRUE(german.at(0) == QStringLiteral("v" KESTROW_VERSION));
    EXPECT_TRUE(german.at(1).startsWith(QLatin1Char('D')));
    // Every line of the shipped file is there as it was: nothing is gone
    // from any form, so no line is marked.
    for (const QString &line : shipped.mid(2))
        EXPECT_TRUE(german.contains(line)) << qPrintable(line);
    EXPECT_TRUE(german.filter(LanguageFile::UnusedMarker).isEmpty());
    EXPECT_TRUE(QFileInfo(written.filePath(QStringLiteral("Dutch.lng"))).isFile());
    EXPECT_TRUE(QFileInfo(written.filePath(QStringLiteral("English.lng"))).isFile());
    // A second update keeps the file it replaces.
    actions().menu.updateLanguageFiles->trigger();
    // Exactly one file matching "German.lng.* *.save" holds the file that the second update
    // replaced.
    EXPECT_EQ(written.entryList({QStringLiteral("German.lng.* *.save")}, QDir::Files).size(), 1);
    // isNull tells an unset variable from an empty one, so the environment is restored as it was.
    if (oldDataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldDataHome);
}

} // namespace
} // namespace kestrow::test
