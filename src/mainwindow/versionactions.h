#pragma once

#include "lang/website.h"
#include "receiver/versioncheck.h"

#include <QObject>
#include <QString>

class QWidget;

namespace kestrow {

class Context;
class FormNewVersion;
class Settings;

// Whether a newer release of the program is online, and the release notes of
// the installed one. At start the user is asked once per installed version
// whether to check automatically, and the check runs when enough days have
// passed since the last one; the menus start it at any time. The window
// never waits for the reply: its result comes on the event loop.
class VersionActions : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Automatic, Manual };

    // The installed version, as the About dialog shows it.
    [[nodiscard]] static QString installedVersion();
    // The name of the file that holds the version information, online and as
    // the local release notes.
    [[nodiscard]] static QString fileName();
    // The fingerprint of the local notes file: its modification time packed
    // as a DOS date (high 16 bits) and time (low 16 bits).
    [[nodiscard]] static int fingerprint(const QString &path);

    // Without a VersionCheck of its own it makes one.
    VersionActions(const Context &context, Settings &settings, QWidget *window, VersionCheck *check = nullptr);

    // The start of the program: asks whether to check automatically when a
    // newer version runs for the first time, shows the release notes once,
    // then starts the automatic check when it is due.
    void startUp();
    // Starts a check unless one runs; its result is logged, and shown
    // when the check is manual or a newer release is online.
    void check(Kind kind);
    // The local release notes, with the question whether to show them again.
    void readVersionNotes();

    [[nodiscard]] FormNewVersion &form() { return *m_form; }

private:
    [[nodiscard]] bool automaticCheckDue();
    void showNotesAtStart();
    // Shows the notes and asks; true when the user wants them again.
    [[nodiscard]] bool askAboutNotes(const QString &path);
    void checkFinished(const VersionCheck::Result &result);
    // "Previous check was done on …", or empty before the first check.
    [[nodiscard]] QString previousCheck() const;
    [[nodiscard]] bool skipped(const VersionInfo &info) const;

    const Context &m_context;
    Settings &m_settings;
    VersionCheck *m_check;
    FormNewVersion *m_form;
    // The download page, opened from the dialog.
    WebSite m_downloadPage;
    Kind m_kind = Kind::Automatic;
};

} // namespace kestrow
