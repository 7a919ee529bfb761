#pragma once

#include <QDialog>

#include <map>

class QLabel;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace kestrow {

class Context;
class FileSet;
class SatcoDXListModel;
class Settings;

// Walks the checked rows of the SatcoDX import list, sorted on the service
// key, one group of rows of the same service at a time, so that the user
// keeps one of them. Only the marks of the rows change, never those the
// user gave the entries.
class FormImportDuplicates : public QDialog
{
    Q_OBJECT

public:
    FormImportDuplicates(const Context &context, Settings &settings, const FileSet &set, SatcoDXListModel &model,
        QTableView &importView, QWidget *parent = nullptr);
    ~FormImportDuplicates() override;

    // Lists the next group of checked rows of one service; returns how many
    // rows it lists, 0 when no two checked rows share a service.
    int showNext();
    // Gives the listed marks to the rows of the import list and lists the
    // next group; closes with OK when there is none.
    void next();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void toggle(QTreeWidgetItem *item);
    void checkAll(bool checked);
    [[nodiscard]] QString msg(const QString &text) const;

    const Context &m_context;
    Settings &m_settings;
    const FileSet &m_set;
    SatcoDXListModel &m_model;
    QTableView &m_importView;
    std::map<QString, QLabel *> m_details;
    QTreeWidget *m_list = nullptr;
};

} // namespace kestrow
