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

// The Select Directory dialog: a directory list (the path down to the
// current directory, then its subdirectories), the files of the current
// directory for information, the drives, and with the choice of a new
// directory an edit field whose directory is created on request.
class FormSelDir : public QDialog
{
    Q_OBJECT

public:
    // Questions and errors of the dialog go through ui.
    FormSelDir(Settings &settings, const Messages &messages, Ui &ui, QWidget *parent = nullptr);

    // Shows the dialog starting at directory; on OK the chosen directory is
    // stored in it and true returned.
    [[nodiscard]] bool SelectDirectory(QString &directory, bool allowNew);

    // The directory the dialog would return now.
    [[nodiscard]] QString chosenDirectory() const;
    // Makes a directory the current one, as a click in the list would.
    void chooseDirectory(const QString &directory);

    void accept() override;
    void done(int result) override;

private:
    void dlbClick(QListWidgetItem *item);
    void dcbChange(int index);
    void fillLists(const QString &directory);
    [[nodiscard]] QString msg(const QString &text) const;

    Settings &m_settings;
    const Messages &m_messages;
    Ui &m_ui;
    bool m_allowNew = false;
    QLabel *m_caption = nullptr;
    QLabel *m_lDir = nullptr;
    QLineEdit *m_eDir = nullptr;
    QListWidget *m_dlb = nullptr;
    QListWidget *m_flb = nullptr;
    QComboBox *m_dcb = nullptr;
    QLabel *m_labels[3] = {};
};

} // namespace kestrow
