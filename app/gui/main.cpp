#include "core/consoleui.h"
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/qsettingsbackend.h"
#include "core/settings.h"
#include "lang/formsplash.h"
#include "lang/languages.h"
#include "mainwindow/formcatalogue.h"
#include "mainwindow/formmain.h"
#include "mainwindow/versionactions.h"
#include "receiver/keychainsecretstore.h"
#include "views/servicesview.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace kestrow;

namespace {

// Opens a set without questions, waits until the window shows it, saves a
// picture of the window and ends the program.
int takeScreenshot(FormMain &window, const QString &directory, const QString &file)
{
    if (!window.openDirectory(directory)) {
        std::fprintf(stderr, "kestrow: could not open %s\n", qPrintable(QDir::toNativeSeparators(directory)));
        return 1;
    }
    // The window system shows the window a while after it is asked to; the
    // picture waits for that and for the list's order to be finished (at
    // most a few seconds), not for a fixed time.
    QElapsedTimer shown;
    shown.start();
    const auto ready = [&window] {
        return window.windowHandle() && window.windowHandle()->isExposed() && !window.servicesView().orderPending();
    };
    while (!ready() && shown.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!window.windowHandle() || !window.windowHandle()->isExposed())
            QThread::msleep(5);
    }
    QApplication::processEvents();
    if (!window.grab().save(file)) {
        std::fprintf(stderr, "kestrow: could not write %s\n", qPrintable(QDir::toNativeSeparators(file)));
        return 1;
    }
    return 0;
}

// Writes the language file of the given name (English.lng while the
// program is built) from the texts of every form, and ends the program.
int updateLanguageFile(const QString &file)
{
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings(backend, secrets);
    ProgramLog log;
    Messages messages;
    ConsoleUi ui;
    FormMain window(settings, log, messages, &ui);
    const FormCatalogue catalogue(window);
    const QFileInfo info(file);
    const Languages::UpdateReport report = Languages::update(
        {info.completeBaseName()}, catalogue.forms(), info.absolutePath(), QDateTime::currentDateTime());
    for (const QString &skipped : report.skipped)
        std::fprintf(stderr, "kestrow: %s\n", qPrintable(skipped));
    if (!report.failed.isEmpty()) {
        std::fprintf(stderr, "kestrow: could not write %s\n", qPrintable(report.failed.join(QStringLiteral(", "))));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Varnell"));
    QApplication::setApplicationName(QStringLiteral("Kestrow"));
    QApplication::setApplicationVersion(QStringLiteral(KESTROW_VERSION));
    // The desktop finds the menu entry and the icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrow"));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/kestrow-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kestrow 3, the settings editor for Enigma receivers"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption settingsDir(QStringLiteral("settings-dir"),
        QStringLiteral("Keep the settings in an INI file in <dir> instead of the user's settings."),
        QStringLiteral("dir"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the main window showing the set of --open to <file> and exit."),
        QStringLiteral("file"));
    const QCommandLineOption open(
        QStringLiteral("open"), QStringLiteral("Open the set in <dir> at start."), QStringLiteral("dir"));
    const QCommandLineOption developer(QStringLiteral("developer"),
        QStringLiteral("Offer the commands for the makers of language files (\"Update all language files\")."));
    const QCommandLineOption updateLanguage(QStringLiteral("update-language-file"),
        QStringLiteral("Write the texts of every form into the language file <file> (its name is the language) and "
                       "exit."),
        QStringLiteral("file"));
    parser.addOptions({settingsDir, screenshot, open, developer, updateLanguage});
    parser.addPositionalArgument(QStringLiteral("directory"),
        QStringLiteral("Open the set in this directory at start (a file of the set opens its directory)."),
        QStringLiteral("[directory]"));
    parser.process(app);
    if (parser.isSet(updateLanguage))
        return updateLanguageFile(parser.value(updateLanguage));

    QString given = parser.isSet(open) ? parser.value(open) : parser.positionalArguments().value(0);
    // A file of a set, as a file manager hands it over, stands for its directory.
    if (QFileInfo(given).isFile())
        given = QFileInfo(given).absolutePath();
    const bool picture = parser.isSet(screenshot);
    if (picture && given.isEmpty()) {
        std::fprintf(stderr, "kestrow: --screenshot needs a set directory\n");
        return 2;
    }

    std::unique_ptr<FormSplash> splash;
    if (!picture) {
        splash = std::make_unique<FormSplash>();
        splash->showNow();
    }
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Kestrow 3"));

    std::unique_ptr<QSettingsBackend> backend;
    if (parser.isSet(settingsDir)) {
        const QString dir = parser.value(settingsDir);
        QDir().mkpath(dir);
        backend = std::make_unique<QSettingsBackend>(QDir(dir).filePath(QStringLiteral("Kestrow.ini")));
    } else {
        backend = std::make_unique<QSettingsBackend>();
    }
    // Passwords live in the system keychain; a picture taken without a
    // person reads none from it.
    std::unique_ptr<SecretStore> secrets;
    if (picture)
        secrets = std::make_unique<MemorySecretStore>();
    else
        secrets = std::make_unique<KeychainSecretStore>();
    Settings settings(*backend, *secrets);
    ProgramLog log;
    Messages messages;
    // A picture taken without a person must not stop at a message box.
    std::unique_ptr<ConsoleUi> consoleUi;
    if (picture)
        consoleUi = std::make_unique<ConsoleUi>();

    FormMain window(settings, log, messages, consoleUi.get());
    window.setDeveloperMode(parser.isSet(developer));
    window.show();
    if (splash)
        splash->close();

    int result = 0;
    if (picture) {
        result = takeScreenshot(window, given, parser.value(screenshot));
    } else {
        QTimer::singleShot(0, &window, [&window, &given] {
            window.versionActions().startUp();
            if (!given.isEmpty())
                window.openSetDirectory(given);
            else
                window.autoloadLastSet();
        });
        result = QApplication::exec();
    }
    if (!backend->sync())
        std::fprintf(stderr, "kestrow: the settings could not be written\n");
    // The window wrote its state when it closed, and every save is on disk:
    // the system takes the memory back at once, where tearing down a set of
    // 100,000 services record by record would only delay the end.
    std::fflush(nullptr);
    std::_Exit(result);
}
