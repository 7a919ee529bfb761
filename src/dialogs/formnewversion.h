#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kestrow {

class Context;
class Settings;

// The result of a version check: the installed and the online version, the
// change notes of a newer release, the days between automatic checks, and
// the choice to skip one release in the automatic check. It is opened
// without waiting for it; accepted() means "Go to the download page".
class FormNewVersion : public QDialog
{
    Q_OBJECT

public:
    struct Shown
    {
        QString currentVersion;
        QString onlineVersion;
        // The stored number of the online version, kept when it is skipped.
        int onlineNumber = 0;
        bool newer = false;
        QStringList notes;
        // "Previous check was done on …", or empty.
        QString lastCheck;
    };

    FormNewVersion(const Context &context, Settings &settings, QWidget *parent = nullptr);

    // Fills the dialog and opens it modally.
    void showVersion(const Shown &shown);

    void done(int result) override;

private:
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {}) const;
    void showSkipped();
    void skipVersion();
    void resetSkip();

    const Context &m_context;
    Settings &m_settings;
    Shown m_shown;
    QLabel *m_lCurVersion = nullptr;
    QLabel *m_lNewVersion = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QSpinBox *m_days = nullptr;
    QLabel *m_lSkipVersionNr = nullptr;
    QLabel *m_lLastCheck = nullptr;
    QPushButton *m_bSkipVersion = nullptr;
    QPushButton *m_bReset = nullptr;
};

} // namespace kestrow
