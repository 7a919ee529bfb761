#pragma once

#include "formats/setrestore.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kestrow {

class Context;
class FileSet;
class Settings;

// "Show / Restore Files": for every file of the loaded set the date and
// size of the current version, of its last backup and of its original;
// the checked files are put back to the backup or the original, after
// which the set is opened again.
class FormFiles : public QDialog
{
    Q_OBJECT

public:
    enum Column { FileName, Date, Size, BackupDate, BackupSize, OriginalDate, OriginalSize, ColumnCount };

    // `reopen` opens the set directory again without a question.
    FormFiles(const Context &context, FileSet &set, Settings &settings, std::function<bool(const QString &)> reopen,
        QWidget *parent = nullptr);

    // Fills the list and shows the dialog modally.
    void showFiles();
    void fillList();
    // The two restores: a question, the restore of the checked rows, the
    // reopen of the set. False when nothing was restored.
    bool restoreToBackup();
    bool restoreToOriginal();

    [[nodiscard]] QTreeWidget *list() const { return m_list; }

    void done(int result) override;

private:
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {}) const;
    bool restore(SetRestore::Source source, const QString &question);
    // After a restore, offers to remove the bouquet files of `before` (the
    // set's files until then) that the restored set names no more.
    void offerRemovalOfUnnamed(const QStringList &before);

    const Context &m_context;
    FileSet &m_set;
    Settings &m_settings;
    std::function<bool(const QString &)> m_reopen;
    QLabel *m_directoryCaption = nullptr;
    QLabel *m_directory = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_note = nullptr;
    QPushButton *m_toBackup = nullptr;
    QPushButton *m_toOriginal = nullptr;
    QPushButton *m_back = nullptr;
};

} // namespace kestrow
