#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kestrow {

class Context;
class LinkLabel;

// "About": the program, its makers, the installed version and the contact
// link. Its check button leaves the dialog asking for a version check,
// which the caller starts once the dialog is gone.
class FormAbout : public QDialog
{
    Q_OBJECT

public:
    // exec() result of the check button.
    static constexpr int CheckForNewVersion = 2;

    // checkCaption is the main menu's "Check for new version", so that the
    // button reads as that item does in the chosen language.
    FormAbout(
        const Context &context, const QString &checkCaption, const QString &contactName, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *lVersion() const { return m_lVersion; }
    [[nodiscard]] LinkLabel *contact() const { return m_contact; }
    [[nodiscard]] QPushButton *bOK() const { return m_bOK; }
    [[nodiscard]] QPushButton *bCheckNewVersion() const { return m_bCheckNewVersion; }

signals:
    void contactClicked();

private:
    [[nodiscard]] QString msg(const QString &text) const;

    const Context &m_context;
    QLabel *m_lVersion = nullptr;
    LinkLabel *m_contact = nullptr;
    QPushButton *m_bOK = nullptr;
    QPushButton *m_bCheckNewVersion = nullptr;
};

} // namespace kestrow
