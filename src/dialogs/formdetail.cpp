/*
 * Shows one service's transponder and service data, for viewing, editing or adding a service. The
 * constructor builds the widgets once. Each showDetails call sets the mode, service and delivery
 * kind (m_mode, m_service, m_kind), fills the fields from ServiceDetails, shows or hides widgets
 * to suit, and runs the dialog modally. The save button gathers the widgets into
 * ServiceDetails::Fields and passes them to ServiceDetails::save. The dialog closes only when that
 * call returns a service id, which showDetails then returns. Cancel, or closing the window, leaves
 * m_saved empty.
 */
#include "dialogs/formdetail.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/settings.h"
#include "core/ui.h"
#include "dialogs/formposition.h"
#include "dialogs/tuningfields.h"
#include "edit/edithistory.h"
#include "lang/formtexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrow {

using tuningfields::numberEdit;
using tuningfields::plainLabel;

FormDetail::FormDetail(const Context &context, EditHistory &history, Settings &settings, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_history(history)
    , m_set(history.set())
    , m_settings(settings)
{
    // The object name is ServiceDetails::FormName, the same key used for messages and the stored
    // position.
    setObjectName(ServiceDetails::FormName);
    setModal(true);
    buildLayout();
    FormTexts::translate(*this, m_context.messages());
}

QString FormDetail::msg(const QString &text) const
{
    return m_context.msg(text, {}, ServiceDetails::FormName);
}

void FormDetail::buildLayout()
{
    auto *top = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    top->addLayout(columns);

    auto *details = new QGroupBox(msg(QStringLiteral("Details")));
    auto *detailsLayout = new QVBoxLayout(details);
    // On a low screen the fields scroll; the buttons stay in view.
    auto *detailsArea = new QScrollArea(this);
    // With a resizable widget the details group follows the area's width. Because the horizontal
    // bar is off, the needed width comes from the minimum width set at the end of this method.
    detailsArea->setWidgetResizable(true);
    detailsArea->setFrameShape(QFrame::NoFrame);
    detailsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    detailsArea->setWidget(details);
    columns->addWidget(detailsArea, 3);

    // A row of label, field and (for required fields) the red star.
    const auto addRow = [this](QGridLayout *grid, const QString &label, QWidget *field, bool required) {
        return tuningfields::addRow(grid, msg(label), field, required, this);
    };

    auto *transponder = new QGroupBox(msg(QStringLiteral("Transponder Data")), details);
    auto *tGrid = new QGridLayout(transponder);
    detailsLayout->addWidget(transponder);
    m_ePos = new QComboBox(this);
    m_ePos->setObjectName(QStringLiteral("ePos"));
    addRow(tGrid, QStringLiteral("Satellite Position"), m_ePos, true);
    m_eTSID = numberEdit("eTSID", this);
    addRow(tGrid, QStringLiteral("Transponder ID"), m_eTSID, true);
    m_eNID = numberEdit("eNID", this);
    addRow(tGrid, QStringLiteral("Network ID"), m_eNID, true);
    m_eNamespace = numberEdit("eNamespace", this);
    addRow(tGrid, QStringLiteral("Namespace"), m_eNamespace, true);
    m_bCalculate = new QPushButton(msg(QStringLiteral("Calculate Namespace")), this);
    m_bCalculate->setObjectName(QStringLiteral("bCalculate"));
    m_bCalculate->setAutoDefault(false);
    m_bCalculate->setToolTip(msg(QStringLiteral("Calculate the namespace value for this service")));
    // rowCount() - 1 is the row just added, so the button sits in column 3 of the namespace row.
    tGrid->addWidget(m_bCalculate, tGrid->rowCount() - 1, 3);
    m_eFreq = numberEdit("eFreq", this);
    addRow(tGrid, QStringLiteral("Frequency"), m_eFreq, true);
    m_eSymb = numberEdit("eSymb", this);
    // Symbol rate, polarisation and FEC rows are collected here so that showDetails can hide them
    // for services that are not satellite ('s').
    m_satelliteOnly += addRow(tGrid, QStringLiteral("Symbolrate"), m_eSymb, true);
    m_ePol = tuningfields::polarisationBox(msg(QStringLiteral("Horizontal")), msg(QStringLiteral("Vertical")), this);
    m_satelliteOnly += addRow(tGrid, QStringLiteral("Polarisation"), m_ePol, true);
    m_eFEC = tuningfields::fecBox(this);
    m_satelliteOnly += addRow(tGrid, QStringLiteral("FEC"), m_eFEC, true);
    m_eExtra = new QLineEdit(this);
    m_eExtra->setObjectName(QStringLiteral("eExtra"));
    m_eExtra->setToolTip(msg(QStringLiteral("Enter extra parameters here. Normally: :2:0 for satellite, "
                                            ":0:5:5:3:3:4:4:2 for Terrestrial and :6887000:2:3:3 for Cable "
                                            "services.")));
    addRow(tGrid, QStringLiteral("Other parameters"), m_eExtra, true);
    auto *move = new QPushButton(msg(QStringLiteral("How to move Service to new TP")), this);
    move->setObjectName(QStringLiteral("Button1"));
    move->setAutoDefault(false);
    // rowCount() used as the row index appends a new row below the last one.
    tGrid->addWidget(move, tGrid->rowCount(), 1);
    tGrid->addWidget(
        plainLabel(msg(QStringLiteral("All numbers on this screen must be entered in decimal format!")), this),
        tGrid->rowCount(), 0, 1, 4);

    auto *serviceData = new QGroupBox(msg(QStringLiteral("Service Data")), details);
    auto *sGrid = new QGridLayout(serviceData);
    detailsLayout->addWidget(serviceData);
    m_eName = new QLineEdit(this);
    m_eName->setObjectName(QStringLiteral("eName"));
    addRow(sGrid, QStringLiteral("Name"), m_eName, true);
    m_ePack = new QLineEdit(this);
    m_ePack->setObjectName(QStringLiteral("ePack"));
    addRow(sGrid, QStringLiteral("Package"), m_ePack, true);
    m_eType = numberEdit("eType", this);
    addRow(sGrid, QStringLiteral("Service Type"), m_eType, true);
    // The type hint sits in column 3 of the Service Type row.
    sGrid->addWidget(
        plainLabel(msg(QStringLiteral("(1,4: TV, 2: Radio, other: data)")), this), sGrid->rowCount() - 1, 3);
    m_eSID = numberEdit("eSID", this);
    addRow(sGrid, QStringLiteral("Service ID"), m_eSID, true);
    m_eLock = new QComboBox(this);
    m_eLock->setObjectName(QStringLiteral("eLock"));
    m_eLock->addItems({msg(QStringLiteral("Disabled")), msg(QStringLiteral("Enabled"))});
    addRow(sGrid, QStringLiteral("Parental Lock"), m_eLock, true);
    m_eNr = numberEdit("eNr", this);
    addRow(sGrid, QStringLiteral("Number"), m_eNr, true);

    auto *pids = new QGroupBox(msg(QStringLiteral("PID's")), serviceData);
    auto *pGrid = new QGridLayout(pids);
    // The PID group spans all four columns on a new row of the service grid.
    sGrid->addWidget(pids, sGrid->rowCount(), 0, 1, 4);
    // Three label and field pairs a row, so that the dialog fits a small screen.
    const auto addPid = [this, pGrid](int row, int column, const QString &label, QLineEdit *field) {
        QLabel *caption = plainLabel(msg(label), this);
        caption->setBuddy(field);
        pGrid->addWidget(caption, row, column * 2);
        pGrid->addWidget(field, row, column * 2 + 1);
    };
    m_eVPID = numberEdit("eVPID", this);
    addPid(0, 0, QStringLiteral("Video"), m_eVPID);
    m_eAPID = numberEdit("eAPID", this);
    addPid(0, 1, QStringLiteral("Audio"), m_eAPID);
    m_eTPID = numberEdit("eTPID", this);
    addPid(0, 2, QStringLiteral("Teletext"), m_eTPID);
    m_ePPID = numberEdit("ePPID", this);
    addPid(1, 0, QStringLiteral("PCR"), m_ePPID);
    m_e3PID = numberEdit("e3PID", this);
    addPid(1, 1, QStringLiteral("AC3"), m_e3PID);
    // The delay heading spans the first pair on row 2, and the delay fields follow on row 3.
    pGrid->addWidget(plainLabel(msg(QStringLiteral("Delays (in MS):")), this), 2, 0, 1, 2);
    m_eC07BSDelay = numberEdit("eC07BSDelay", this);
    addPid(3, 0, QStringLiteral("Bitstream"), m_eC07BSDelay);
    m_eC08PCMDelay = numberEdit("eC08PCMDelay", this);
    addPid(3, 1, QStringLiteral("PCM"), m_eC08PCMDelay);

    auto *flags = new QGroupBox(msg(QStringLiteral("Flags")), serviceData);
    auto *fLayout = new QVBoxLayout(flags);
    sGrid->addWidget(flags, sGrid->rowCount(), 0, 1, 4);
    fLayout->addWidget(
        plainLabel(msg(QStringLiteral("Below options affect the way the Dreambox is handling this service")), this));
    const auto flag = [this, fLayout](const char *name, const QString &text) {
        auto *box = new QCheckBox(msg(text), this);
        box->setObjectName(QString::fromLatin1(name));
        fLayout->addWidget(box);
        return box;
    };
    m_cbNODVB
        = flag("cbNODVB", QStringLiteral("K (Keep): Do not automatically update the service's parameters (No DVB)"));
    m_cbNoShow
        = flag("cbNoShow", QStringLiteral("H (Hide): don't show this service in the 'All Services' list (Don't Show)"));
    m_cbNoPMT
        = flag("cbNoPMT", QStringLiteral("P (Use PID's): Always use the specified instead of current PID's (No PMT)"));

    m_bouquetsGroup = new QGroupBox(msg(QStringLiteral("Present in Bouqets ")), this);
    auto *bLayout = new QVBoxLayout(m_bouquetsGroup);
    m_Memo1 = new QPlainTextEdit(m_bouquetsGroup);
    m_Memo1->setObjectName(QStringLiteral("Memo1"));
    m_Memo1->setReadOnly(true);
    m_Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    bLayout->addWidget(m_Memo1);
    columns->addWidget(m_bouquetsGroup, 2);

    auto *bottom = new QHBoxLayout;
    QLabel *note = plainLabel(msg(QStringLiteral("* mandatory fields")), this);
    note->setStyleSheet(QStringLiteral("color: red"));
    bottom->addWidget(note);
    bottom->addStretch(1);
    // The caption is left empty here; showDetails sets "Save" or "Add" according to the mode.
    m_bSave = new QPushButton(this);
    m_bSave->setObjectName(QStringLiteral("bSave"));
    m_bSave->setToolTip(msg(QStringLiteral("Save or Add settings")));
    // Enter saves; the other buttons are not auto-default, so Enter in a field does not trigger
    // them.
    m_bSave->setDefault(true);
    m_bCancel = new QPushButton(msg(QStringLiteral("Cancel")), this);
    m_bCancel->setObjectName(QStringLiteral("bCancel"));
    m_bCancel->setToolTip(msg(QStringLiteral("Go back to the main panel")));
    m_bCancel->setAutoDefault(false);
    bottom->addWidget(m_bSave);
    bottom->addWidget(m_bCancel);
    top->addLayout(bottom);

    // As tall as the fields, but not taller than the screen allows.
    const QSize wanted = details->sizeHint();
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With 900 pixels of available height, room is 600: fields wanting 800 get a minimum of 600
    // and scroll, while fields wanting 400 get 400. On a 240-pixel screen room is 160, raised to
    // 200. Without a screen, room equals the wanted height.
    const int room = screen ? screen->availableGeometry().height() * 2 / 3 : wanted.height();
    // Adding the scroll bar's width keeps a shown vertical bar from covering the fields.
    detailsArea->setMinimumWidth(wanted.width() + detailsArea->verticalScrollBar()->sizeHint().width());
    detailsArea->setMinimumHeight(std::min(wanted.height(), std::max(room, 200)));

    connect(m_bSave, &QPushButton::clicked, this, &FormDetail::saveService);
    connect(m_bCancel, &QPushButton::clicked, this, &FormDetail::reject);
    connect(m_bCalculate, &QPushButton::clicked, this, &FormDetail::calculateNamespace);
    connect(move, &QPushButton::clicked, this, &FormDetail::explainTransponderChange);
}

std::optional<ServiceId> FormDetail::showDetails(ServiceDetails::Mode mode, ServiceId service)
{
    using Mode = ServiceDetails::Mode;
    // findId gives a negative row for an unknown service. Only New mode may go on without one; any
    // other mode returns nothing and never shows the dialog.
    const int row = m_set.services().findId(service);
    if (mode != Mode::New && row < 0)
        return std::nullopt;
    m_mode = mode;
    m_service = service;
    // Cleared so that a cancel returns nothing rather than the result of an earlier call.
    m_saved.reset();
    setWindowTitle(msg(QStringLiteral("Service Details")));
    m_bSave->setText(msg(mode == Mode::Edit ? QStringLiteral("Save") : QStringLiteral("Add")));
    // Restored before exec, so the dialog opens where it was last closed.
    FormPosition::restore(*this, m_settings, ServiceDetails::FormName);
    m_context.ui().setBusy(true);

    // Edit mode changes of the transponder only its ids.
    const bool transponder = mode != Mode::Edit;
    for (QWidget *field : {static_cast<QWidget *>(m_ePos), static_cast<QWidget *>(m_eNamespace),
             static_cast<QWidget *>(m_eFreq), static_cast<QWidget *>(m_eSymb), static_cast<QWidget *>(m_ePol),
             static_cast<QWidget *>(m_eFEC), static_cast<QWidget *>(m_eExtra)})
        field->setEnabled(transponder);
    // Calculate is hidden together with the disabled fields, since editing does not change the
    // namespace.
    m_bCalculate->setVisible(transponder);

    const Service *shown = row >= 0 ? &m_set.services().at(row) : nullptr;
    // A new service starts as satellite; otherwise the service's own delivery character is used.
    // Terrestrial ('t') and cable ('c') get a one-item position list.
    m_kind = mode == Mode::New ? 's' : shown->delivery;
    m_ePos->clear();
    if (m_kind == 't') {
        m_ePos->addItem(msg(QStringLiteral("Terrestrial")));
    } else if (m_kind == 'c') {
        m_ePos->addItem(msg(QStringLiteral("Cable")));
    } else {
        tuningfields::fillSatellitePositions(m_ePos, m_set);
    }

    m_Memo1->clear();
    // Hidden on every call, so the bouquet list from an earlier edit does not stay visible in New
    // mode.
    m_bouquetsGroup->hide();
    showFields(mode == Mode::New ? ServiceDetails::newFields(m_set) : ServiceDetails::fieldsOf(*shown));
    // The stored position text may not match the single Terrestrial or Cable item, so that item is
    // selected explicitly after showFields.
    if (m_kind != 's')
        m_ePos->setCurrentIndex(0);
    if (mode == Mode::Edit) {
        m_Memo1->setPlainText(ServiceDetails::bouquetsHolding(m_set, *shown).join(QLatin1Char('\n')));
        m_bouquetsGroup->show();
    }
    // m_satelliteOnly holds what addRow returned for those three rows.
    for (QWidget *widget : m_satelliteOnly)
        widget->setVisible(m_kind == 's');
    m_context.ui().setBusy(false);

    m_eName->setFocus();
    // exec blocks until the dialog closes; saveService sets m_saved while it runs.
    exec();
    return m_saved;
}

void FormDetail::showFields(const ServiceDetails::Fields &f)
{
    // An exact text that is not in the list gives -1, which leaves the combo empty. The
    // value_or(-1) calls below do the same for choices that have no value.
    m_ePos->setCurrentIndex(m_ePos->findText(f.position, Qt::MatchExactly));
    m_eTSID->setText(f.tsid);
    m_eNID->setText(f.onid);
    m_eNamespace->setText(f.dvbNamespace);
    m_eFreq->setText(f.freq);
    m_eSymb->setText(f.symb);
    m_ePol->setCurrentIndex(f.pol.value_or(-1));
    m_eFEC->setCurrentIndex(f.fec.value_or(-1));
    m_eExtra->setText(f.extra);
    m_eName->setText(f.name);
    m_ePack->setText(f.package);
    m_eType->setText(f.type);
    m_eSID->setText(f.sid);
    m_eNr->setText(f.nr);
    m_eLock->setCurrentIndex(f.lock.value_or(-1));
    m_eVPID->setText(f.vpid);
    m_eAPID->setText(f.apid);
    m_eTPID->setText(f.tpid);
    m_ePPID->setText(f.ppid);
    m_e3PID->setText(f.ac3pid);
    m_eC07BSDelay->setText(f.bsDelay);
    m_eC08PCMDelay->setText(f.pcmDelay);
    m_cbNODVB->setChecked(f.keep);
    m_cbNoShow->setChecked(f.hide);
    m_cbNoPMT->setChecked(f.usePids);
}

// Texts are taken as typed; checking and conversion are left to ServiceDetails::save. m_kind is
// copied because no widget holds it.
ServiceDetails::Fields FormDetail::fields() const
{
    using tuningfields::choice;
    ServiceDetails::Fields f;
    f.kind = m_kind;
    f.position = m_ePos->currentText();
    f.tsid = m_eTSID->text();
    f.onid = m_eNID->text();
    f.dvbNamespace = m_eNamespace->text();
    f.freq = m_eFreq->text();
    f.symb = m_eSymb->text();
    f.pol = choice(m_ePol);
    f.fec = choice(m_eFEC);
    f.extra = m_eExtra->text();
    f.name = m_eName->text();
    f.package = m_ePack->text();
    f.type = m_eType->text();
    f.sid = m_eSID->text();
    f.nr = m_eNr->text();
    f.lock = choice(m_eLock);
    f.vpid = m_eVPID->text();
    f.apid = m_eAPID->text();
    f.tpid = m_eTPID->text();
    f.ppid = m_ePPID->text();
    f.ac3pid = m_e3PID->text();
    f.bsDelay = m_eC07BSDelay->text();
    f.pcmDelay = m_eC08PCMDelay->text();
    f.keep = m_cbNODVB->isChecked();
    f.hide = m_cbNoShow->isChecked();
    f.usePids = m_cbNoPMT->isChecked();
    return f;
}

void FormDetail::saveService()
{
    // When save returns nothing the dialog stays open with the user's input, so it can be
    // corrected.
    m_saved = ServiceDetails::save(m_context, m_history, m_mode, m_service, fields());
    if (m_saved)
        accept();
}

void FormDetail::calculateNamespace()
{
    // The namespace field changes only when a value comes back; otherwise what the user typed is
    // kept.
    if (const std::optional<QString> uniq = ServiceDetails::calculateNamespace(m_context, ServiceDetails::FormName,
            m_kind, m_eTSID->text(), m_eNID->text(), m_ePos->currentText(), m_eFreq->text()))
        m_eNamespace->setText(*uniq);
}

void FormDetail::explainTransponderChange()
{
    // The help is shown as written, untranslated.
    m_context.ui().information(QStringLiteral("To change a service to a new Transponder, just enter\n"
                                              "the new Transponder ID. Make sure it is a valid one!\n"
                                              "\n"
                                              "The other TP details for that service will not change\n"
                                              "until you save and reopen the service list.\n"
                                              "\n"
                                              "If this service is in any user bouquets, you will get\n"
                                              "an error. (just add the channel to your bouquets again)"));
}

void FormDetail::done(int result)
{
    // Stored here so that Save, Cancel and closing the window all keep the position.
    FormPosition::store(*this, m_settings, ServiceDetails::FormName);
    QDialog::done(result);
}

} // namespace kestrow
