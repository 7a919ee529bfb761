#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace kestrow {

class Context;
class FileSet;
class LogModel;
class Settings;

// The program log viewer: every entry of the run coloured by severity, and
// the command that saves the log as a text file.
class FormLog : public QDialog
{
    Q_OBJECT

public:
    FormLog(const Context &context, FileSet &set, Settings &settings, QWidget *parent = nullptr);

    // Shows the log modally.
    void showLog();
    // "Save log to disk": asks for the file and writes every entry, the
    // entry that tells of the save last. False when nothing was written.
    bool saveLog();

    [[nodiscard]] QTableView *grid() const { return m_grid; }

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {}) const;
    void fitTextColumn();

    const Context &m_context;
    FileSet &m_set;
    Settings &m_settings;
    LogModel *m_model = nullptr;
    QLabel *m_label = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_back = nullptr;
};

} // namespace kestrow
