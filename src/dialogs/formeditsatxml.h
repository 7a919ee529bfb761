#pragma once

#include "core/satellitetransponder.h"
#include "core/table.h"

#include <QByteArray>
#include <QDialog>
#include <QList>

class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace kestrow {

class Context;
class FileSet;
class SatXmlModel;
class Settings;

// The satellites file editor: the file's transponders in a grid in which
// they are edited, inserted, copied, deleted and moved, with an undo history
// that lasts while the dialog is open (Ctrl+Z, Ctrl+Y); Save writes them back
// through the file's own save, positions ascending and within a position in
// the grid's order.
class FormEditSatXML : public QDialog
{
    Q_OBJECT

public:
    // `set` holds the file as read, `header` the lines before its list.
    FormEditSatXML(const Context &context, Settings &settings, const FileSet &set,
        Table<SatelliteTransponder> transponders, QList<QByteArray> header, const QString &path,
        QWidget *parent = nullptr);

    [[nodiscard]] QTableView *grid() const { return m_grid; }
    [[nodiscard]] SatXmlModel &model() const { return *m_model; }
    [[nodiscard]] QString countText() const;

    void insertTransponder();
    bool insertCopy();
    void deleteTransponder();
    void moveUp();
    void moveDown();
    void undo();
    void redo();
    // Discards every change and reads the file again.
    void reload();
    // Writes the table and closes the dialog; false, with the dialog still
    // open, when a row fails its checks or the file could not be written.
    bool save();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {}) const;
    [[nodiscard]] int currentRow() const;
    void makeCurrent(int row);
    // Stores the row in editing before another command; false when its checks failed.
    bool post();
    void currentRowChanged(int row);
    void showCount();

    const Context &m_context;
    Settings &m_settings;
    const FileSet &m_set;
    Table<SatelliteTransponder> m_transponders;
    QList<QByteArray> m_header;
    QString m_path;
    SatXmlModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QMenu *m_popup = nullptr;
    QLabel *m_count = nullptr;
    QToolButton *m_moveUp = nullptr;
    QToolButton *m_moveDown = nullptr;
    QPushButton *m_reload = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    bool m_returning = false;
};

} // namespace kestrow
