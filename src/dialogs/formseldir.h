#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace kestrow {

class Messages;
class Settings;
class Ui;

// The Select Directory dialog: an editable path (typed or pasted, with
// completion), a directory list (the path down to the current directory,
// then its subdirectories), the files of the selected directory for
// information, and the drives (mount points and the home directory). A
// click selects a directory, a double click or Enter goes into it, a letter
// typed in the list selects the directory that begins with it, and a path
// typed or pasted there goes into the path field. With the choice of a new
// directory a path that does not exist is created on request (Enter or OK).
class FormSelDir : public QDialog
{
    Q_OBJECT

public:
    // Questions and errors of the dialog go through ui.
    FormSelDir(Settings &settings, const Messages &messages, Ui &ui, QWidget *parent = nullptr);

    // Shows the dialog starting at directory, or at the home directory when
    // that does not exist; on OK the chosen directory is stored in it and
    // true returned.
    [[nodiscard]] bool SelectDirectory(QString &directory, bool allowNew);

    // The directory the lists show.
    [[nodiscard]] QString currentDirectory() const { return m_current; }
    // Goes into a directory, as a double click in the list would.
    void showDirectory(const QString &directory);

    void accept() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dlbSelect(QListWidgetItem *item);
    void dlbEnter(QListWidgetItem *item);
    void dcbChange(int index);
    // Goes to the typed path, or takes it when the lists show it already.
    // A path that is not a directory is created on request where the choice
    // of a new directory is allowed; otherwise the dialog says it is not there.
    void eDirEnter();
    // Asks whether to create the directory and creates it; says why it could not.
    [[nodiscard]] bool created(const QString &path);
    void fillFiles(const QString &directory);
    void showMessage(const QString &text);
    // The typed text as an absolute path: "~" is the home directory, a
    // relative path lies below the directory shown, a pasted file URL is a path.
    [[nodiscard]] QString typedPath() const;
    [[nodiscard]] QString msg(const QString &text) const;

    Settings &m_settings;
    const Messages &m_messages;
    Ui &m_ui;
    bool m_allowNew = false;
    QString m_current;
    QString m_chosen;
    QLabel *m_caption = nullptr;
    QLineEdit *m_eDir = nullptr;
    QLabel *m_message = nullptr;
    QListWidget *m_dlb = nullptr;
    QListWidget *m_flb = nullptr;
    QComboBox *m_dcb = nullptr;
    QLabel *m_labels[3] = {};
};

} // namespace kestrow
