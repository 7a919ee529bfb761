#pragma once

#include "core/transponder.h"
#include "edit/transponderedit.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace kestrow {

class EditHistory;
class Context;
class FileSet;
class Settings;

// The transponder dialog: the tuning data of the transponder of one
// service, saved to every service on it as one undoable command.
class FormTransponder : public QDialog
{
    Q_OBJECT

public:
    FormTransponder(const Context &context, EditHistory &history, Settings &settings, QWidget *parent = nullptr);

    // Shows the dialog modally for the transponder of the service; the
    // number of services changed, nothing on Cancel.
    std::optional<int> EditTransponder(ServiceId service);

    [[nodiscard]] TransponderEdit::Fields fields() const;
    void saveTransponder();
    void calculateNamespace();
    // Sorts the services ascending by the column.
    void sortServicesByColumn(int column);

    [[nodiscard]] QTreeWidget *lvTransp() const { return m_lvTransp; }

    void done(int result) override;

private:
    void buildLayout();
    void fillServices();
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {}) const;

    const Context &m_context;
    EditHistory &m_history;
    FileSet &m_set;
    Settings &m_settings;
    TransponderKey m_old;
    char m_kind = 's';
    std::optional<int> m_saved;

    QComboBox *m_ePos = nullptr;
    QLineEdit *m_eTSID = nullptr;
    QLineEdit *m_eNID = nullptr;
    QLineEdit *m_eNamespace = nullptr;
    QLineEdit *m_eFreq = nullptr;
    QLineEdit *m_eSymb = nullptr;
    QComboBox *m_ePol = nullptr;
    QComboBox *m_eFEC = nullptr;
    QLineEdit *m_eExtra = nullptr;
    QLabel *m_lCntServices = nullptr;
    QTreeWidget *m_lvTransp = nullptr;
    QPushButton *m_bSave = nullptr;
    QPushButton *m_bCancel = nullptr;
    // Symbol rate, polarisation and FEC with their labels and stars: satellites only.
    QList<QWidget *> m_satelliteOnly;
};

} // namespace kestrow
