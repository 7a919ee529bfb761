#pragma once

#include "edit/servicedetails.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kestrow {

class EditHistory;
class Context;
class FileSet;
class Settings;

// The service details dialog: every field of one service, to change it,
// to add a changed copy, or to enter a new service, with the bouquets that
// hold it. Save stores the fields as one undoable command.
class FormDetail : public QDialog
{
    Q_OBJECT

public:
    FormDetail(const Context &context, EditHistory &history, Settings &settings, QWidget *parent = nullptr);

    // Shows the dialog modally for the service (edit and copy) or for a new
    // service. The id of the service saved, nothing on Cancel.
    std::optional<ServiceId> showDetails(ServiceDetails::Mode mode, ServiceId service = {});

    // The fields as they stand.
    [[nodiscard]] ServiceDetails::Fields fields() const;
    void saveService();
    void calculateNamespace();
    void explainTransponderChange();

    void done(int result) override;

private:
    void buildLayout();
    void showFields(const ServiceDetails::Fields &fields);
    [[nodiscard]] QString msg(const QString &text) const;

    const Context &m_context;
    EditHistory &m_history;
    FileSet &m_set;
    Settings &m_settings;
    ServiceDetails::Mode m_mode = ServiceDetails::Mode::Edit;
    ServiceId m_service;
    char m_kind = 's';
    std::optional<ServiceId> m_saved;

    QComboBox *m_ePos = nullptr;
    QLineEdit *m_eTSID = nullptr;
    QLineEdit *m_eNID = nullptr;
    QLineEdit *m_eNamespace = nullptr;
    QPushButton *m_bCalculate = nullptr;
    QLineEdit *m_eFreq = nullptr;
    QLineEdit *m_eSymb = nullptr;
    QComboBox *m_ePol = nullptr;
    QComboBox *m_eFEC = nullptr;
    QLineEdit *m_eExtra = nullptr;
    QLineEdit *m_eName = nullptr;
    QLineEdit *m_ePack = nullptr;
    QLineEdit *m_eType = nullptr;
    QLineEdit *m_eSID = nullptr;
    QComboBox *m_eLock = nullptr;
    QLineEdit *m_eNr = nullptr;
    QLineEdit *m_eVPID = nullptr;
    QLineEdit *m_eAPID = nullptr;
    QLineEdit *m_eTPID = nullptr;
    QLineEdit *m_ePPID = nullptr;
    QLineEdit *m_e3PID = nullptr;
    QLineEdit *m_eC07BSDelay = nullptr;
    QLineEdit *m_eC08PCMDelay = nullptr;
    QCheckBox *m_cbNODVB = nullptr;
    QCheckBox *m_cbNoShow = nullptr;
    QCheckBox *m_cbNoPMT = nullptr;
    QGroupBox *m_bouquetsGroup = nullptr;
    QPlainTextEdit *m_Memo1 = nullptr;
    QPushButton *m_bSave = nullptr;
    QPushButton *m_bCancel = nullptr;
    // Polarisation, symbol rate and FEC with their labels and stars: satellites only.
    QList<QWidget *> m_satelliteOnly;
};

} // namespace kestrow
