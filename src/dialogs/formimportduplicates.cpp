/*
 * Shows, one group at a time, the checked rows of the SatcoDX import model that share a service
 * key, above the details of that service as the current set holds it. showNext finds the group by
 * scanning the model from the top, lists the group's checked rows as checkable items that carry
 * their model row, and fills the detail labels. next writes those marks back into the shared model
 * and calls showNext again, ending with OK once no group is left. Clicking an item scrolls the
 * caller's import table to that row.
 */
#include "dialogs/formimportduplicates.h"

#include "core/context.h"
#include "core/fileset.h"
#include "dialogs/formposition.h"
#include "dialogs/satcodxlistmodel.h"
#include "lang/formtexts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kestrow {

namespace {

// The same name serves as the object name, the context of translated texts and the key of the
// stored window position.
const QString FormName = QStringLiteral("FormImportDuplicates");

// Each caption is the translated label of a form row and the key of its value label in m_details,
// so showNext must look up these exact strings.
const char *const DetailCaptions[] = {"Transponder ID", "Network ID", "Namespace", "Service ID", "Service Type",
    "Position", "Frequency", "Polarisation", "Symbolrate", "FEC", "Satellite"};

// The columns of the import list the dialog shows, in its order.
constexpr int Shown[] = {SatcoDXListModel::SatelliteName, SatcoDXListModel::Position, SatcoDXListModel::ServiceName,
    SatcoDXListModel::Frequency, SatcoDXListModel::Polarisation, SatcoDXListModel::SymbolRate, SatcoDXListModel::Fec,
    SatcoDXListModel::NameInSet, SatcoDXListModel::VideoPid, SatcoDXListModel::AudioPid, SatcoDXListModel::PcrPid,
    SatcoDXListModel::Language};

// The row of the import list an item stands for.
constexpr int ImportRole = Qt::UserRole;

} // namespace

FormImportDuplicates::FormImportDuplicates(const Context &context, Settings &settings, const FileSet &set,
    SatcoDXListModel &model, QTableView &importView, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_settings(settings)
    , m_set(set)
    , m_model(model)
    , m_importView(importView)
{
    setObjectName(FormName);
    setWindowTitle(msg(QStringLiteral("SatcoDX import duplicates")));
    auto *details = new QGroupBox(msg(QStringLiteral("Service in the current settings")));
    auto *columns = new QHBoxLayout(details);
    QFormLayout *form = nullptr;
    int n = 0;
    for (const char *caption : DetailCaptions) {
        // Two columns of details keep the dialog low.
        if (n++ % 6 == 0) {
            // A new form starts at the first and the seventh caption, so of the 11 captions the
            // left column gets six rows and the right one five.
            form = new QFormLayout;
            columns->addLayout(form);
        }
        auto *value = new QLabel;
        value->setObjectName(QStringLiteral("l") + QString::fromLatin1(caption).remove(QLatin1Char(' ')));
        form->addRow(msg(QString::fromLatin1(caption)), value);
        m_details.emplace(QString::fromLatin1(caption), value);
    }

    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("lvSDXDup"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QStringList captions;
    // The captions come from the model's own header, so each column here reads like the import
    // list's column of the same name.
    for (const int column : Shown)
        captions.append(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    m_list->setHeaderLabels(captions);
    m_list->setColumnWidth(0, 150);
    m_list->setColumnWidth(2, 170);
    m_list->installEventFilter(this);

    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(msg(QString::fromLatin1(caption)));
        b->setObjectName(QString::fromLatin1(name));
        // Auto-default is off on every button, so only Next, made default below, answers the Enter
        // key.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *all = button("bCheckAll", "Check All");
    QPushButton *none = button("bUncheckAll", "Uncheck All");
    QPushButton *nextButton = button("bNext", "Next");
    nextButton->setDefault(true);
    QPushButton *cancel = button("bCancel", "Cancel");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    buttons->addWidget(nextButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(details);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(all, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(nextButton, &QPushButton::clicked, this, &FormImportDuplicates::next);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Each item holds its model row under ImportRole, so a click brings that row into view in the
    // import table.
    connect(m_list, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem *item) { m_importView.scrollTo(m_model.index(item->data(0, ImportRole).toInt(), 0)); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &FormImportDuplicates::toggle);
    resize(860, 420);
    FormPosition::restore(*this, m_settings, FormName);
    FormTexts::translate(*this, m_context.messages());
}

FormImportDuplicates::~FormImportDuplicates()
{
    FormPosition::store(*this, m_settings, FormName);
}

QString FormImportDuplicates::msg(const QString &text) const
{
    return m_context.msg(text, {}, FormName);
}

void FormImportDuplicates::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window shown again after it was minimised keeps what it shows.
    if (!event->spontaneous())
        (void)showNext();
}

bool FormImportDuplicates::eventFilter(QObject *watched, QEvent *event)
{
    // Space toggles every selected item, not only the current one, and returning true keeps the
    // tree from also handling the key.
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        for (QTreeWidgetItem *item : m_list->selectedItems())
            toggle(item);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FormImportDuplicates::toggle(QTreeWidgetItem *item)
{
    if (item)
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void FormImportDuplicates::checkAll(bool checked)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

int FormImportDuplicates::showNext()
{
    // All labels start as "n/a": a service missing from the set keeps that text in its last six
    // fields, and when no group is found every label keeps it.
    for (auto &[caption, label] : m_details)
        label->setText(QStringLiteral("n/a"));
    m_list->clear();

    const int rows = m_model.rowCount();
    int previous = -1;
    int first = -1;
    // The scan relies on rows being sorted on the service key. It compares each checked row with
    // the previous checked row and skips unchecked rows in between. For example, with keys A, B,
    // B, B, C in rows 0 to 4 and row 2 unchecked, row 1 does not match row 0, row 2 is skipped,
    // and row 3 matches row 1, so first becomes 1.
    for (int row = 0; row < rows && first < 0; ++row) {
        if (!m_model.isChecked(row))
            continue;
        if (previous >= 0 && m_model.entryAt(row).serviceKey() == m_model.entryAt(previous).serviceKey())
            first = previous;
        previous = row;
    }
    // No two checked rows share a key, so nothing is listed, and the 0 tells next to accept.
    if (first < 0)
        return 0;

    const SatcoDXEntry &group = m_model.entryAt(first);
    const ServiceKey key = group.serviceKey();
    const auto show = [this](const char *caption, qint64 value) {
        m_details.at(QString::fromLatin1(caption))->setText(QString::number(value));
    };
    show("Transponder ID", key.tsid);
    show("Network ID", key.onid);
    show("Namespace", key.dvbNamespace);
    show("Service ID", key.sid);
    m_details.at(QStringLiteral("Service Type"))->setText(QString(QLatin1Char(group.typeLetter)));
    // A negative index means the set lacks the service, and then only the key fields and the type
    // are filled.
    const int known = m_set.services().findKey(key);
    if (known >= 0) {
        const Service &service = m_set.services().at(known);
        show("Position", service.position);
        show("Frequency", service.frequency);
        show("Polarisation", service.polarisation());
        show("Symbolrate", service.symbolRate);
        show("FEC", service.fec());
        const int position = m_set.positions().find(service.position);
        m_details.at(QStringLiteral("Satellite"))
            ->setText(position >= 0 ? m_set.positions().at(position).name : QString());
    }

    // The loop ends at the first row with another key and lists only checked rows. In the example
    // above it lists rows 1 and 3 and returns 2.
    for (int row = first; row < rows && m_model.entryAt(row).serviceKey() == key; ++row) {
        if (!m_model.isChecked(row))
            continue;
        QStringList cells;
        for (const int column : Shown)
            cells.append(m_model.data(m_model.index(row, column), Qt::DisplayRole).toString());
        auto *item = new QTreeWidgetItem(m_list, cells);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
        item->setData(0, ImportRole, row);
    }
    // The group's first row is put at the top of the import table's visible area.
    m_importView.scrollTo(m_model.index(first, 0), QAbstractItemView::PositionAtTop);
    return m_list->topLevelItemCount();
}

void FormImportDuplicates::next()
{
    // Every listed row gets its mark back, checked or not, so unchecking here removes the row from
    // later scans.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        m_model.setChecked(item->data(0, ImportRole).toInt(), item->checkState(0) == Qt::Checked);
    }
    // The next scan starts again from row 0, and a group drops out once at most one of its rows is
    // still checked. When none is left, the dialog closes with OK.
    if (showNext() == 0)
        accept();
}

} // namespace kestrow
