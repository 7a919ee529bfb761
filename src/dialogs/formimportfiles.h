#pragma once

#include "exchange/satcodxfilerow.h"
#include "exchange/satcodxtranslationtable.h"

#include <QDialog>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace kestrow {

class Context;
class Settings;

// Lists the files of a SatcoDX directory with what each holds, for the
// choice of those to read. The translation table is read afresh each time
// the dialog is shown, so that a table the user edited counts.
class FormImportFiles : public QDialog
{
    Q_OBJECT

public:
    FormImportFiles(const Context &context, Settings &settings, const QString &directory, QWidget *parent = nullptr);
    ~FormImportFiles() override;

    // The files as listed, each checked as the user left it.
    [[nodiscard]] std::vector<SatcoDXFileRow> rows() const;
    [[nodiscard]] const SatcoDXTranslationTable &table() const { return m_table; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    // Files that cannot be read are never checked.
    void checkAll(bool checked);
    void toggle(const QList<QTreeWidgetItem *> &items);
    void browse();
    static void paint(QTreeWidgetItem &item);
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {}) const;

    const Context &m_context;
    Settings &m_settings;
    QString m_directory;
    SatcoDXTranslationTable m_table;
    std::vector<SatcoDXFileRow> m_rows;
    QTreeWidget *m_list = nullptr;
};

} // namespace kestrow
