#pragma once

#include "dialogs/satcodxlistmodel.h"
#include "exchange/satcodxentry.h"

#include <QDialog>

#include <array>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

namespace kestrow {

class Context;
class EditHistory;
class Settings;
struct SatcoDXFileRow;
class SatcoDXTranslationTable;

// The import of SatcoDX files: the user opens files, reviews their entries
// (shows, sorts and checks them, settles duplicates, gives package names)
// and adds the checked ones to the set as one step that can be undone. The
// dialog ends with OK when services were added.
class FormImport : public QDialog
{
    Q_OBJECT

public:
    FormImport(const Context &context, Settings &settings, EditHistory &history, QWidget *parent = nullptr);
    ~FormImport() override;

    // Asks for the SatcoDX directory and its files, and lists their entries.
    void openFiles();
    // Reads the checked files of a directory's list in place of the entries read before.
    void readFiles(
        const QString &directory, const std::vector<SatcoDXFileRow> &files, const SatcoDXTranslationTable &table);
    // Lists the entries again as the display option says.
    void fillList();
    void checkDuplicates();
    void appendPackageNames();
    void addPackageNames();
    // Adds the checked rows to the set and ends the dialog.
    void process();

    [[nodiscard]] SatcoDXListModel &model() { return m_model; }
    [[nodiscard]] QTableView &view() const { return *m_view; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clear();
    void toggleSelected();
    void usePidsChanged(bool checked);
    // The red frame marks the button for the next step, which is also the default button.
    void markNextStep(bool process);
    [[nodiscard]] SatcoDXListModel::Show shown() const;
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {}) const;

    const Context &m_context;
    Settings &m_settings;
    EditHistory &m_history;
    std::vector<SatcoDXEntry> m_entries;
    SatcoDXListModel m_model;
    QTableView *m_view = nullptr;
    std::array<QLabel *, 7> m_counts {};
    QRadioButton *m_showAll = nullptr;
    QRadioButton *m_showNew = nullptr;
    QRadioButton *m_showKnown = nullptr;
    QCheckBox *m_newBouquets = nullptr;
    QCheckBox *m_replace = nullptr;
    QCheckBox *m_usePids = nullptr;
    QCheckBox *m_noDvb = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_process = nullptr;
    QFrame *m_openFrame = nullptr;
    QFrame *m_processFrame = nullptr;
};

} // namespace kestrow
