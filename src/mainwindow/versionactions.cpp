/*
 * Checks online for a newer release of the program and shows the local release notes, keeping its
 * memory in Settings. startUp asks once per newly installed version whether to check
 * automatically, shows the notes unless the user declined them for this notes file, and then
 * starts an automatic check when enough days have passed. check() starts the VersionCheck without
 * waiting for it, and checkFinished() handles the reply: it logs the outcome, stores the check
 * time and shows FormNewVersion. A manual check always ends in a message or the dialog, while an
 * automatic one stays silent unless a newer release that is not skipped is online.
 */
#include "mainwindow/versionactions.h"

#include "core/context.h"
#include "core/datafiles.h"
#include "core/settings.h"
#include "core/ui.h"
#include "dialogs/formnewversion.h"
#include "receiver/oledate.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>

#include <chrono>

namespace kestrow {

namespace {

using namespace std::chrono_literals;

// Settings key of the last check time, stored as bytes from OleDate::toBytes.
const QString LastDateName = QStringLiteral("AutoCheckLastDate");
// Together with the installed version, this names the settings key that holds the notes file's
// fingerprint. The key is present while the user has declined to see these notes again.
const QString FirstTimePrefix = QStringLiteral("First time ");
// A check the user asked for waits twice as long for the reply as the automatic one.
constexpr auto ManualTimeout = 8000ms;
constexpr auto AutomaticTimeout = 4000ms;

QString firstTimeName()
{
    return FirstTimePrefix + VersionActions::installedVersion();
}

} // namespace

QString VersionActions::installedVersion()
{
    return QStringLiteral(KESTROW_VERSION);
}

QString VersionActions::fileName()
{
    return QStringLiteral("kestrowversion.txt");
}

int VersionActions::fingerprint(const QString &path)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    const QDate date = modified.date();
    const QTime time = modified.time();
    // Year minus 1980 goes in bits 9 and up, the month in bits 5 to 8 and the day in bits 0 to 4.
    const auto dosDate = static_cast<quint32>(((date.year() - 1980) << 9) | (date.month() << 5) | date.day());
    // Seconds are halved, so two times within the same two-second step share a fingerprint.
    // Example: 14:30:46 gives (14<<11)|(30<<5)|23 = 29655.
    const auto dosTime = static_cast<quint32>((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
    // The date fills the high 16 bits and the time the low 16, so any change to the file's
    // modification time to the two-second step changes the value.
    return static_cast<int>((dosDate << 16) | (dosTime & 0xFFFF));
}

VersionActions::VersionActions(const Context &context, Settings &settings, QWidget *window, VersionCheck *check)
    : QObject(window)
    , m_context(context)
    , m_settings(settings)
    , m_check(check ? check : new VersionCheck(this))
    , m_form(new FormNewVersion(context, settings, window))
    , m_downloadPage(context, settings)
{
    connect(m_check, &VersionCheck::finished, this, &VersionActions::checkFinished);
    // The dialog's accept opens the download page, and the result of opening it is ignored.
    connect(m_form, &FormNewVersion::accepted, this, [this] { (void)m_downloadPage.open(); });
}

void VersionActions::startUp()
{
    const QString installed = installedVersion();
    const QString lastVersion = m_settings.stringValue(SettingKey::AutoCheckVersionLastVersionChecked);
    // Every start of a newer version asks again.
    if (VersionInfo::compareVersions(lastVersion, installed).value_or(-1) < 0)
        m_settings.remove(SettingKey::AutoCheckVersion);
    // Recorded before asking, so the same version does not ask again at its next start.
    m_settings.setValue(SettingKey::AutoCheckVersionLastVersionChecked, installed);
    if (!m_settings.contains(SettingKey::AutoCheckVersion)) {
        const Ui::Answer answer = m_context.ui().confirm(
            m_context.msg(QStringLiteral("Do you want Kestrow to check for a newer version on a regular base?~(You "
                                         "can later always change this setting on the options panel)")));
        m_settings.setValue(SettingKey::AutoCheckVersion, answer == Ui::Answer::Yes);
    }
    if (!m_settings.contains(SettingKey::AutoCheckDays))
        m_settings.setValue(SettingKey::AutoCheckDays, 0);
    const bool due = m_settings.boolValue(SettingKey::AutoCheckVersion) && automaticCheckDue();
    // The notes come first, so that the check's result does not open beside them.
    showNotesAtStart();
    if (due)
        check(Kind::Automatic);
}

bool VersionActions::automaticCheckDue()
{
    // Before the first check it is due, whatever the days between checks.
    if (!m_settings.contains(LastDateName))
        return true;
    const auto last = OleDate::fromBytes(m_settings.value(LastDateName, QVariant()).toByteArray());
    if (!last)
        return true;
    // Example: with the last check 3 days ago and AutoCheckDays set to 7, 3 >= 7 is false, so the
    // check is not due. A clock set back gives a negative count, which is never due while the
    // setting is 0 or more.
    return last->date().daysTo(QDate::currentDate()) >= m_settings.intValue(SettingKey::AutoCheckDays);
}

void VersionActions::check(Kind kind)
{
    // A request made while a check runs is dropped, and the running check's kind stays in force.
    if (m_check->isRunning())
        return;
    m_kind = kind;
    const QUrl address(m_settings.stringValue(SettingKey::VersionCheckAddress));
    // When fetch cannot start, nothing is shown as busy and no result arrives.
    if (!m_check->fetch(address, kind == Kind::Manual ? ManualTimeout : AutomaticTimeout))
        return;
    // Only a check the user asked for shows that it runs; the automatic one
    // leaves the window as it is.
    if (kind == Kind::Manual)
        m_context.ui().setBusy(true);
}

void VersionActions::checkFinished(const VersionCheck::Result &result)
{
    // The kind is that of the check last started by check().
    const bool manual = m_kind == Kind::Manual;
    if (manual)
        m_context.ui().setBusy(false);
    if (!result.error.isEmpty()) {
        QString reason = result.error;
        // Multi-line errors are joined so that the log entry and the message stay on one line.
        reason.replace(QLatin1String("\r\n"), QLatin1String(" - "));
        const QString text = m_context.msg(QStringLiteral("Unable to complete Kestrow Version Check (%)"), {reason});
        m_context.writeLog(LogSeverity::Info, text);
        if (manual)
            m_context.ui().information(text);
        return;
    }
    const VersionInfo &info = result.info;
    // Versions that cannot be compared count as equal, so no newer release is reported.
    const bool newer = VersionInfo::compareVersions(installedVersion(), info.versionText()).value_or(0) < 0;
    if (newer)
        m_context.logMsg(LogSeverity::Info, QStringLiteral("A newer version of Kestrow is available online: %"),
            {info.versionText()});
    else
        m_context.logMsg(LogSeverity::Info, QStringLiteral("There is no newer version of Kestrow available online"));
    // Read before the new time is stored, so the dialog shows the check before this one.
    const QString lastCheck = previousCheck();
    m_settings.setValue(LastDateName, OleDate::toBytes(QDateTime::currentDateTime()));
    // An automatic check that finds nothing newer only logs.
    if (!manual && !newer)
        return;
    if (!manual && skipped(info)) {
        m_context.logMsg(LogSeverity::Info,
            QStringLiteral("A newer version of Kestrow is available but the auto-check message is skipped"));
        return;
    }
    // A manual check always opens the dialog, whether or not the release is newer; the newer flag
    // tells the dialog which case it is.
    m_form->showVersion({installedVersion(), info.versionText(), info.number(), newer, info.notes(), lastCheck});
}

QString VersionActions::previousCheck() const
{
    if (!m_settings.contains(LastDateName))
        return {};
    const auto last = OleDate::fromBytes(m_settings.value(LastDateName, QVariant()).toByteArray());
    if (!last)
        return {};
    const QLocale locale;
    return m_context.msg(QStringLiteral("Previous check was done on %"),
        {locale.toString(last->date(), QLocale::LongFormat) + QLatin1Char(' ')
            + last->time().toString(QStringLiteral("hh:mm:ss"))});
}

bool VersionActions::skipped(const VersionInfo &info) const
{
    // 0 means no release has been skipped.
    const int skip = m_settings.intValue(SettingKey::SkipNewVersion);
    if (skip == 0)
        return false;
    // The skipped release's text decides as a version; the number alone
    // would put 3.1 (31) before 3.0.2 (302).
    const auto order
        = VersionInfo::compareVersions(m_settings.stringValue(SettingKey::SkipNewVersionString), info.versionText());
    // The online release counts as skipped when the skipped version is the same or later. Example:
    // skipped "3.1" against online "3.0.2" compares as later, so the message is skipped.
    if (order)
        return *order >= 0;
    // Only when the texts cannot be compared do the release numbers decide.
    return skip >= info.number();
}

void VersionActions::showNotesAtStart()
{
    const QString path = DataFiles::locate(fileName());
    if (path.isEmpty())
        return;
    const QString name = firstTimeName();
    // A changed file is shown again.
    if (m_settings.contains(name) && m_settings.value(name, QVariant()).toInt() != fingerprint(path))
        m_settings.remove(name);
    // The notes are shown only while no fingerprint is stored. Answering no stores the
    // fingerprint; answering yes stores nothing, so they show again at the next start.
    if (!m_settings.contains(name) && !askAboutNotes(path))
        m_settings.setValue(name, fingerprint(path));
}

void VersionActions::readVersionNotes()
{
    const QString path = DataFiles::locate(fileName());
    if (path.isEmpty()) {
        m_context.ui().error(
            m_context.msg(QStringLiteral("New version notes:~~Error: file \"%\" not found~~"), {fileName()}));
        return;
    }
    // Opened from the menu, the answer also decides the next start: yes clears the key and no
    // stores the current fingerprint.
    if (askAboutNotes(path))
        m_settings.remove(firstTimeName());
    else
        m_settings.setValue(firstTimeName(), fingerprint(path));
}

bool VersionActions::askAboutNotes(const QString &path)
{
    QFile file(path);
    QString text;
    // A file that cannot be read gives empty notes, and the question is still asked.
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    return m_context.ui().confirm(m_context.msg(QStringLiteral("New version notes:~~ % ~~Do you want to show this "
                                                               "message again next time you start Kestrow?"),
               {text}))
        == Ui::Answer::Yes;
}

} // namespace kestrow
