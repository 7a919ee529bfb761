/*
 * Tests HelpFile, which opens the guide for a language from a list of data directories through an
 * opener passed in, and WebSite, which opens the download address stored in Settings. Both report
 * through a Context built on a ProgramLog, Messages and a ScriptedUi, so the tests read back what
 * was logged and what the user was shown. The opener lambdas only record or refuse each URL, so
 * nothing is really opened.
 */
#include "core/context.h"
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/settings.h"
#include "lang/helpfile.h"
#include "lang/website.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

// context is declared last, so the members it is built from are constructed before it.
struct Reporting
{
    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    Context context {log, messages, ui};

    // Filters the log to one severity, keeping the order of the entries.
    [[nodiscard]] QStringList logLines(LogSeverity severity) const
    {
        QStringList lines;
        for (const LogEntry &entry : log.entries()) {
            if (entry.severity == severity)
                lines.append(entry.text);
        }
        return lines;
    }
};

// Two data directories, as installed and the user's; a guide is put in the
// second one so that the first is only where a missing one is looked for.
struct HelpDirectories
{
    QTemporaryDir installed;
    QTemporaryDir user;

    [[nodiscard]] QStringList list() const { return {installed.path(), user.path()}; }
    // The file is created empty, since only its presence is looked at. ASSERT_TRUE here returns
    // from add alone, not from the test, when it fails.
    void add(const QString &fileName) const
    {
        QFile file(QDir(user.path()).filePath(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

// One row: the language asked for, the guide files present, whether open succeeds, the file
// expected, and whether the English fallback is logged as Info.
struct HelpCase
{
    const char *language;
    std::vector<const char *> present;
    bool opens;
    // What is opened, or the file named in the error.
    const char *file;
    bool fallbackLogged;
};

class HelpFileOpen : public testing::TestWithParam<HelpCase>
{
};

TEST_P(HelpFileOpen, OpensTheLanguageOrEnglishOrSaysWhereEnglishWasMissing)
{
    const HelpCase &c = GetParam();
    HelpDirectories directories;
    for (const char *name : c.present)
        directories.add(QString::fromLatin1(name));
    Reporting reporting;
    QList<QUrl> opened;
    const HelpFile help(reporting.context, directories.list(), [&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });

    EXPECT_EQ(help.open(QString::fromLatin1(c.language)), c.opens);

    const QString fileName = QString::fromLatin1(c.file);
    // The Info line expected whenever the language's own guide is missing and English is tried.
    const QString fallback = QStringLiteral("No help file in language %1 found. Defaulted to English")
                                 .arg(QString::fromLatin1(c.language));
    EXPECT_EQ(reporting.logLines(LogSeverity::Info), c.fallbackLogged ? QStringList {fallback} : QStringList {});
    if (c.opens) {
        ASSERT_EQ(opened.size(), 1);
        // The URL opened is a local file URL into the user directory, the only place add puts
        // files.
        EXPECT_EQ(opened.first(), QUrl::fromLocalFile(QDir(directories.user.path()).filePath(fileName)));
        EXPECT_TRUE(reporting.ui.messages().empty());
        EXPECT_TRUE(reporting.logLines(LogSeverity::Error).isEmpty());
    } else {
        EXPECT_TRUE(opened.isEmpty());
        // On failure, the path named is in the installed directory, the first one listed, with
        // native separators.
        const QString error = QStringLiteral("Kestrow help file \"%1\" not found.")
                                  .arg(QDir::toNativeSeparators(QDir(directories.installed.path()).filePath(fileName)));
        EXPECT_EQ(reporting.ui.texts(ScriptedUi::Kind::Error), QStringList {error});
        EXPECT_EQ(reporting.logLines(LogSeverity::Error), QStringList {error});
    }
}

// Asking for English with nothing present still logs the fallback line. Dutch with only a German
// guide finds neither Dutch nor English, so open fails.
INSTANTIATE_TEST_SUITE_P(Languages, HelpFileOpen,
    testing::Values(HelpCase {"German", {"Kestrow_English.html"}, true, "Kestrow_English.html", true},
        HelpCase {"German", {"Kestrow_English.html", "Kestrow_German.html"}, true, "Kestrow_German.html", false},
        HelpCase {"English", {}, false, "Kestrow_English.html", true},
        HelpCase {"Dutch", {"Kestrow_German.html"}, false, "Kestrow_English.html", true}));

// The guide is found, but the opener refuses it. The result is an Information message naming the
// path, one Warning and no Error.
TEST(HelpFile, ARefusedOpenIsShownAndLoggedWithThePath)
{
    HelpDirectories directories;
    directories.add(QStringLiteral("Kestrow_English.html"));
    Reporting reporting;
    const HelpFile help(reporting.context, directories.list(), [](const QUrl &) { return false; });

    EXPECT_FALSE(help.open(QStringLiteral("English")));

    const QString path
        = QDir::toNativeSeparators(QDir(directories.user.path()).filePath(QStringLiteral("Kestrow_English.html")));
    EXPECT_EQ(reporting.ui.texts(ScriptedUi::Kind::Information),
        QStringList {QStringLiteral("No program to show web pages was found.\rThe guide is the file \"%1\"; open it "
                                    "in a browser.")
                         .arg(path)});
    EXPECT_TRUE(reporting.logLines(LogSeverity::Error).isEmpty());
    EXPECT_EQ(reporting.logLines(LogSeverity::Warning).size(), 1);
}

// Only the http address and the default are opened; a file URL, a bare host name and an empty
// value are refused.
TEST(WebSite, OpensOnlyAWebAddressAndReportsAnythingElse)
{
    const struct
    {
        const char *stored;
        bool opens;
    } cases[] = {
        {nullptr, true}, // the default, the project's page
        {"http://example.org/kestrow", true},
        {"file:///usr/bin/xterm", false},
        {"kestrow.varnell.org", false},
        {"", false},
    };
    for (const auto &c : cases) {
        // A fresh backend for each case keeps a value stored by one case out of the next.
        MemorySettingsBackend backend;
        MemorySecretStore secrets(true);
        Settings settings(backend, secrets);
        settings.readAll();
        if (c.stored)
            settings.setValue(SettingKey::DownloadPageAddress, QString::fromLatin1(c.stored));
        // stored is read back after any setValue, so the nullptr case compares against the default
        // address.
        const QString stored = settings.stringValue(SettingKey::DownloadPageAddress);
        Reporting reporting;
        QList<QUrl> opened;
        const WebSite site(reporting.context, settings, [&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });

        EXPECT_EQ(site.open(), c.opens) << stored.toStdString();

        if (c.opens) {
            EXPECT_EQ(opened, QList<QUrl> {QUrl(stored)}) << stored.toStdString();
            EXPECT_TRUE(reporting.ui.messages().empty());
        } else {
            EXPECT_TRUE(opened.isEmpty()) << stored.toStdString();
            // The same text goes to the user as Information and to the log as Error.
            const QString text = QStringLiteral("Returncode 0 from opening \"%1\"").arg(stored);
            EXPECT_EQ(reporting.ui.texts(ScriptedUi::Kind::Information), QStringList {text});
            EXPECT_EQ(reporting.logLines(LogSeverity::Error), QStringList {text});
        }
    }
}

TEST(WebSite, ARefusedOpenIsReported)
{
    MemorySettingsBackend backend;
    MemorySecretStore secrets(true);
    Settings settings(backend, secrets);
    settings.readAll();
    Reporting reporting;
    const WebSite site(reporting.context, settings, [](const QUrl &) { return false; });

    // contactName is the host part of the default address that open tries below.
    EXPECT_EQ(site.contactName(), QStringLiteral("kestrow.varnell.org"));
    EXPECT_FALSE(site.open());
    // Open returns false because the opener refuses, and the address it tried is logged as an
    // Error.
    EXPECT_EQ(reporting.logLines(LogSeverity::Error),
        QStringList {QStringLiteral("Returncode 0 from opening \"https://kestrow.varnell.org/download\"")});
}

} // namespace
