#pragma once

#include "exchange/userbouquetimport.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

namespace kestrow {

class Context;
class EditHistory;
class Settings;

// Lists the user bouquet files of a directory and imports the checked ones
// into the loaded set, each as a new bouquet of its section.
class FormImportUserBouquets : public QDialog
{
    Q_OBJECT

public:
    FormImportUserBouquets(
        const Context &context, EditHistory &history, Settings &settings, QString directory, QWidget *parent = nullptr);

    // Fills the list and shows the dialog modally.
    int exec() override;

    // The file list, for the window's tests.
    [[nodiscard]] QTreeWidget *list() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void refresh();
    void setAllChecked(bool checked);
    void toggle(QTreeWidgetItem *item);
    void paintRows();
    void process();
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {}) const;

    const Context &m_context;
    EditHistory &m_history;
    Settings &m_settings;
    QString m_directory;
    QTreeWidget *m_list = nullptr;
};

} // namespace kestrow
