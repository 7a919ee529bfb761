/*
 * Edits the tuning data shared by every service of one transponder. EditTransponder looks up the
 * service and keeps its namespace, TSID and ONID as m_old, along with its delivery kind. It fills
 * the fields through TransponderEdit::fieldsOf, lists the services found on that old key and runs
 * exec. Save hands the field texts from fields() to TransponderEdit::save and closes only when
 * that returns a value, which EditTransponder returns. The window position is restored before
 * showing and stored in done.
 */
#include "dialogs/formtransponder.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "dialogs/formposition.h"
#include "dialogs/tuningfields.h"
#include "edit/edithistory.h"
#include "edit/servicedetails.h"
#include "lang/formtexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kestrow {

using tuningfields::numberEdit;
using tuningfields::plainLabel;

namespace {

// Index of the SID column, which sorts by number instead of text.
constexpr int SidColumn = 2;

// A row of the services list: texts compare without regard to case, the
// SID as a number with an empty one below every other.
class ServiceItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // The sort column comes from the tree, or 0 without one. SIDs compare as numbers, so 9 sorts
    // before 10, where text would put 10 first.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == SidColumn)
            return sid(*this) < sid(other);
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }

private:
    static qint64 sid(const QTreeWidgetItem &item)
    {
        // An SID that does not parse counts as -9999.
        return numbers::parseDecimal(QStringView(item.text(SidColumn))).value_or(-9999);
    }
};

} // namespace

FormTransponder::FormTransponder(const Context &context, EditHistory &history, Settings &settings, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_history(history)
    , m_set(history.set())
    , m_settings(settings)
{
    setObjectName(TransponderEdit::FormName);
    setModal(true);
    resize(520, 640);
    buildLayout();
    FormTexts::translate(*this, m_context.messages());
}

QString FormTransponder::msg(const QString &text, const QStringList &values) const
{
    return m_context.msg(text, values, TransponderEdit::FormName);
}

void FormTransponder::buildLayout()
{
    auto *top = new QVBoxLayout(this);
    top->addWidget(
        plainLabel(msg(QStringLiteral("Changes made here are applied to all services of this transponder!")), this));

    auto *data = new QGroupBox(msg(QStringLiteral("Transponder Data")), this);
    auto *grid = new QGridLayout(data);
    top->addWidget(data);
    // Wraps tuningfields::addRow with the translated label. Its results for Symbolrate,
    // Polarisation and FEC are collected in m_satelliteOnly and hidden unless the kind is 's'.
    const auto addRow = [this, grid](const QString &label, QWidget *field, bool required) {
        return tuningfields::addRow(grid, msg(label), field, required, this);
    };

    m_ePos = new QComboBox(this);
    m_ePos->setObjectName(QStringLiteral("ePos"));
    addRow(QStringLiteral("Satellite Position"), m_ePos, true);
    m_eTSID = numberEdit("eTSID", this);
    addRow(QStringLiteral("Transponder ID"), m_eTSID, true);
    m_eNID = numberEdit("eNID", this);
    addRow(QStringLiteral("Network ID"), m_eNID, true);
    m_eNamespace = numberEdit("eNamespace", this);
    addRow(QStringLiteral("Namespace"), m_eNamespace, true);
    auto *calculate = new QPushButton(msg(QStringLiteral("Calculate Namespace")), this);
    calculate->setObjectName(QStringLiteral("bCalculate"));
    calculate->setAutoDefault(false);
    calculate->setToolTip(msg(QStringLiteral("Calculate the namespace value for this transponder")));
    // Put in column 3 of the row just added, the Namespace row, hence rowCount() - 1.
    grid->addWidget(calculate, grid->rowCount() - 1, 3);
    m_eFreq = numberEdit("eFreq", this);
    addRow(QStringLiteral("Frequency"), m_eFreq, true);
    m_eSymb = numberEdit("eSymb", this);
    m_satelliteOnly += addRow(QStringLiteral("Symbolrate"), m_eSymb, true);
    m_ePol = tuningfields::polarisationBox(msg(QStringLiteral("Horizontal")), msg(QStringLiteral("Vertical")), this);
    m_satelliteOnly += addRow(QStringLiteral("Polarisation"), m_ePol, true);
    m_eFEC = tuningfields::fecBox(this);
    m_satelliteOnly += addRow(QStringLiteral("FEC"), m_eFEC, true);
    m_eExtra = new QLineEdit(this);
    m_eExtra->setObjectName(QStringLiteral("eExtra"));
    m_eExtra->setToolTip(msg(QStringLiteral("Enter extra parameters here. Normally: :2:0 for satellite, "
                                            ":0:5:5:3:3:4:4:2 for Terrestrial and :6887000:2:3:3 for Cable "
                                            "services.")));
    addRow(QStringLiteral("Other parameters"), m_eExtra, false);
    QLabel *note = plainLabel(msg(QStringLiteral("* mandatory fields")), data);
    note->setStyleSheet(QStringLiteral("color: red"));
    // The note goes into a new row below all fields, across all four columns.
    grid->addWidget(note, grid->rowCount(), 0, 1, 4);

    auto *services = new QGroupBox(msg(QStringLiteral("Services for this transponder")), this);
    auto *sLayout = new QVBoxLayout(services);
    top->addWidget(services, 1);
    m_lCntServices = plainLabel(QString(), services);
    m_lCntServices->setObjectName(QStringLiteral("_lCntServices"));
    sLayout->addWidget(m_lCntServices);
    m_lvTransp = new QTreeWidget(services);
    m_lvTransp->setObjectName(QStringLiteral("lvTransp"));
    m_lvTransp->setRootIsDecorated(false);
    m_lvTransp->setUniformRowHeights(true);
    // The service list is read-only: no selection, no focus.
    m_lvTransp->setSelectionMode(QAbstractItemView::NoSelection);
    m_lvTransp->setFocusPolicy(Qt::NoFocus);
    m_lvTransp->setHeaderLabels({msg(QStringLiteral("Name")), msg(QStringLiteral("Package")),
        msg(QStringLiteral("SID")), msg(QStringLiteral("Type"))});
    // A header click calls sortServicesByColumn, which always sorts ascending, so no indicator is
    // shown.
    m_lvTransp->header()->setSectionsClickable(true);
    m_lvTransp->header()->setSortIndicatorShown(false);
    // Even rows (from 0) in a light grey, odd rows white.
    QPalette rows = m_lvTransp->palette();
    rows.setColor(QPalette::Base, QColor(0xF9, 0xFA, 0xFB));
    rows.setColor(QPalette::AlternateBase, Qt::white);
    m_lvTransp->setPalette(rows);
    m_lvTransp->setAlternatingRowColors(true);
    sLayout->addWidget(m_lvTransp);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_bSave = new QPushButton(msg(QStringLiteral("Save")), this);
    m_bSave->setObjectName(QStringLiteral("bSave"));
    m_bSave->setToolTip(msg(QStringLiteral("Save changes")));
    m_bSave->setDefault(true);
    m_bCancel = new QPushButton(msg(QStringLiteral("Cancel")), this);
    m_bCancel->setObjectName(QStringLiteral("bCancel"));
    m_bCancel->setToolTip(msg(QStringLiteral("Go back to the main panel")));
    // Cancel is not an auto default, so Enter triggers Save.
    m_bCancel->setAutoDefault(false);
    bottom->addWidget(m_bSave);
    bottom->addWidget(m_bCancel);
    top->addLayout(bottom);

    connect(m_bSave, &QPushButton::clicked, this, &FormTransponder::saveTransponder);
    connect(m_bCancel, &QPushButton::clicked, this, &FormTransponder::reject);
    connect(calculate, &QPushButton::clicked, this, &FormTransponder::calculateNamespace);
    connect(m_lvTransp->header(), &QHeaderView::sectionClicked, this, &FormTransponder::sortServicesByColumn);
}

std::optional<int> FormTransponder::EditTransponder(ServiceId service)
{
    const int row = m_set.services().findId(service);
    // An unknown service returns nullopt without showing the dialog.
    if (row < 0)
        return std::nullopt;
    // Cleared so that Cancel returns nullopt, not the result of an earlier save.
    m_saved.reset();
    setWindowTitle(msg(QStringLiteral("Transponder data")));
    FormPosition::restore(*this, m_settings, TransponderEdit::FormName);
    m_context.ui().setBusy(true);

    const Service &shown = m_set.services().at(row);
    // The key before editing: it finds the listed services and is passed to save.
    m_old = {shown.dvbNamespace, shown.tsid, shown.onid};
    m_kind = shown.delivery;
    const TransponderEdit::Fields f = TransponderEdit::fieldsOf(shown);
    m_ePos->clear();
    // Terrestrial and cable get a single fixed entry. Otherwise the satellite positions are listed
    // and the stored one is selected; if it is missing, findText gives -1 and nothing is selected.
    if (m_kind == 't' || m_kind == 'c') {
        m_ePos->addItem(msg(m_kind == 't' ? QStringLiteral("Terrestrial") : QStringLiteral("Cable")));
        m_ePos->setCurrentIndex(0);
    } else {
        tuningfields::fillSatellitePositions(m_ePos, m_set);
        m_ePos->setCurrentIndex(m_ePos->findText(f.position, Qt::MatchExactly));
    }
    // The position can be changed only for kind 's'.
    m_ePos->setEnabled(m_kind == 's');
    m_eTSID->setText(f.tsid);
    m_eNID->setText(f.onid);
    m_eNamespace->setText(f.dvbNamespace);
    m_eFreq->setText(f.freq);
    m_eSymb->setText(f.symb);
    // An absent value gives -1, which leaves the box empty.
    m_ePol->setCurrentIndex(f.pol.value_or(-1));
    m_eFEC->setCurrentIndex(f.fec.value_or(-1));
    m_eExtra->setText(f.extra);
    for (QWidget *widget : m_satelliteOnly)
        widget->setVisible(m_kind == 's');
    fillServices();
    m_context.ui().setBusy(false);

    m_eFreq->setFocus();
    exec();
    // m_saved is set only by saveTransponder; it is still empty after Cancel or Escape.
    return m_saved;
}

void FormTransponder::fillServices()
{
    m_lvTransp->clear();
    // Services are found by the old key, not by the edited fields.
    const QList<ServiceId> ids = TransponderEdit::servicesOn(m_set, m_old);
    QList<QTreeWidgetItem *> items;
    items.reserve(ids.size());
    for (const ServiceId id : ids) {
        const Service &service = m_set.services().at(m_set.services().findId(id));
        items.append(new ServiceItem(QStringList {CleanServiceName(service.rawName()),
            CleanServiceName(service.package()), QString::number(service.sid), m_set.serviceTypeText(service.type)}));
    }
    m_lvTransp->addTopLevelItems(items);
    // "%" in the message is replaced by the count.
    m_lCntServices->setText(msg(QStringLiteral("% services"), {QString::number(ids.size())}));
}

void FormTransponder::sortServicesByColumn(int column)
{
    m_lvTransp->sortItems(column, Qt::AscendingOrder);
}

// Collects the raw texts and choices without checking them; TransponderEdit::save does the
// checking.
TransponderEdit::Fields FormTransponder::fields() const
{
    using tuningfields::choice;
    TransponderEdit::Fields f;
    f.position = m_ePos->currentText();
    f.tsid = m_eTSID->text();
    f.onid = m_eNID->text();
    f.dvbNamespace = m_eNamespace->text();
    f.freq = m_eFreq->text();
    f.symb = m_eSymb->text();
    f.pol = choice(m_ePol);
    f.fec = choice(m_eFEC);
    f.extra = m_eExtra->text();
    return f;
}

void FormTransponder::saveTransponder()
{
    // Whether result messages are shown is read from the settings. On an empty result the dialog
    // stays open.
    m_saved = TransponderEdit::save(
        m_context, m_history, m_old, m_kind, fields(), m_settings.boolValue(SettingKey::ShowResultMessages));
    if (m_saved)
        accept();
}

void FormTransponder::calculateNamespace()
{
    // Uses the texts currently in the fields, not m_old, and changes the namespace only when a
    // value comes back.
    if (const std::optional<QString> uniq = ServiceDetails::calculateNamespace(m_context, TransponderEdit::FormName,
            m_kind, m_eTSID->text(), m_eNID->text(), m_ePos->currentText(), m_eFreq->text()))
        m_eNamespace->setText(*uniq);
}

// Runs for every ending, so the position is stored after Save, Cancel and closing alike.
void FormTransponder::done(int result)
{
    FormPosition::store(*this, m_settings, TransponderEdit::FormName);
    QDialog::done(result);
}

} // namespace kestrow
