/*
 * Lists the differences between the loaded set (held by the edit history) and another set, lets
 * the user check rows, and applies the checked ones. The constructor only builds and wires the
 * widgets. exec runs SetComparison::compare and hands the result to CompareModel before showing
 * the dialog. The import button calls apply, which passes the model's differences and the bouquet
 * name to SetComparison::apply, empties the model and accepts. The position is restored in exec
 * and stored in done.
 */
#include "dialogs/formcompareset.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/settings.h"
#include "core/ui.h"
#include "dialogs/comparemodel.h"
#include "dialogs/formposition.h"
#include "edit/edithistory.h"
#include "exchange/setcomparison.h"
#include "lang/formtexts.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormCompareSet");

} // namespace

// `other` is held by reference and used again in exec and apply, so it must outlive the dialog.
FormCompareSet::FormCompareSet(const Context &context, EditHistory &history, Settings &settings, const FileSet &other,
    const QString &comparedFile, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_history(history)
    , m_settings(settings)
    , m_other(other)
{
    setObjectName(FormName);
    setWindowTitle(msg(QStringLiteral("Compare services")));
    resize(1000, 560);
    auto *explanation = new QLabel(
        msg(QStringLiteral("The just read services file is treated as a newer file than the currently loaded (active) "
                           "file-set. So entries that are in the just read set but not in the older active set get "
                           "as action \"Add\". Entries who ar not in the just read set anymore get as action "
                           "\"Delete\", however they will be unchecked for processing by default. If only the "
                           "servicename or packagename differs the action \"Update\" is set.")));
    explanation->setWordWrap(true);
    explanation->setObjectName(QStringLiteral("lExplanation"));
    auto *header = new QGridLayout;
    auto *activeDir = new QLabel(QDir::toNativeSeparators(history.set().info().directory));
    activeDir->setObjectName(QStringLiteral("_lActiveDir"));
    auto *compareDir = new QLabel(QDir::toNativeSeparators(comparedFile));
    compareDir->setObjectName(QStringLiteral("lCompareDir"));
    header->addWidget(new QLabel(msg(QStringLiteral("Active file-set directory:"))), 0, 0);
    header->addWidget(activeDir, 0, 1);
    header->addWidget(new QLabel(msg(QStringLiteral("Services file compared with"))), 1, 0);
    header->addWidget(compareDir, 1, 1);
    header->setColumnStretch(1, 1);

    // The model has no rows yet; exec gives it the differences.
    m_model = new CompareModel(context, history.set(), other, this);
    m_list = new QTableView;
    m_list->setObjectName(QStringLiteral("lvDiff"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->verticalHeader()->hide();
    // Rows are the font's height plus 4 pixels, which keeps the list compact.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    m_list->horizontalHeader()->setSectionsClickable(true);
    // The filter gives the table its Space key handling; see eventFilter.
    m_list->installEventFilter(this);
    // Sorting happens only through header clicks, by calling the model's sort with the clicked
    // column.
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, m_model,
        [this](int column) { m_model->sort(column); });
    // A double click toggles just the clicked row.
    connect(
        m_list, &QTableView::doubleClicked, m_model, [this](const QModelIndex &index) { m_model->toggle({index}); });

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(msg(QStringLiteral("Optional bouquet name for added services:"))));
    m_bouquetName = new QLineEdit;
    m_bouquetName->setObjectName(QStringLiteral("eNewBouquetName"));
    nameRow->addWidget(m_bouquetName, 1);

    const auto button = [this](const char *name, const QString &text) {
        auto *made = new QPushButton(msg(text));
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    QPushButton *checkAll = button("bCheckAll", QStringLiteral("Check All"));
    QPushButton *uncheckAll = button("bUncheckAll", QStringLiteral("Uncheck All"));
    QPushButton *import = button("bImport", QStringLiteral("Update active file-set with checked services"));
    QPushButton *cancel = button("bCancel", QStringLiteral("Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(checkAll);
    buttons->addWidget(uncheckAll);
    buttons->addStretch();
    buttons->addWidget(import);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(header);
    layout->addWidget(m_list, 1);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);

    // The busy state brackets setAllChecked, which may run over many rows.
    const auto checkEvery = [this](bool checked) {
        m_context.ui().setBusy(true);
        m_model->setAllChecked(checked);
        m_context.ui().setBusy(false);
    };
    connect(checkAll, &QPushButton::clicked, this, [checkEvery] { checkEvery(true); });
    connect(uncheckAll, &QPushButton::clicked, this, [checkEvery] { checkEvery(false); });
    connect(import, &QPushButton::clicked, this, &FormCompareSet::apply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    FormTexts::translate(*this, m_context.messages());
}

QString FormCompareSet::msg(const QString &text) const
{
    return m_context.msg(text, {}, FormName);
}

int FormCompareSet::exec()
{
    m_context.ui().setBusy(true);
    // The comparison is made anew on each exec, against the set the history holds at that moment.
    m_model->setDifferences(SetComparison::compare(m_history.set(), m_other));
    m_context.ui().setBusy(false);
    m_list->resizeColumnsToContents();
    m_list->horizontalHeader()->setSortIndicatorShown(true);
    // This only marks the header; the model's order is not changed here.
    m_list->horizontalHeader()->setSortIndicator(CompareModel::ServiceName, Qt::AscendingOrder);
    // With no differences the message comes first, and the empty dialog still opens after it.
    if (m_model->rowCount() == 0)
        m_context.ui().information(msg(
            QStringLiteral("No differences found between loaded file-set and the services file from the Dreambox")));
    // Each exec resets the name to SetComparison::BouquetName, dropping any earlier edit.
    m_bouquetName->setText(QString::fromLatin1(SetComparison::BouquetName));
    FormPosition::restore(*this, m_settings, FormName);
    return QDialog::exec();
}

void FormCompareSet::done(int result)
{
    // done is reached on accept and on reject alike, so the position is stored however the dialog
    // closes.
    FormPosition::store(*this, m_settings, FormName);
    QDialog::done(result);
}

bool FormCompareSet::eventFilter(QObject *watched, QEvent *event)
{
    // Space toggles every selected row at once. Returning true keeps the table from also handling
    // the key.
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        m_model->toggle(m_list->selectionModel()->selectedRows());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FormCompareSet::apply()
{
    m_context.ui().setBusy(true);
    // The returned counts feed the summary shown below.
    const SetComparison::Counts counts
        = SetComparison::apply(m_context, m_history, m_other, m_model->differences(), m_bouquetName->text());
    m_context.ui().setBusy(false);
    // The rows point into the sets as they were compared: the list goes
    // before the result is shown over it.
    m_model->setDifferences({});
    accept();
    // The summary is shown only when the setting is on, and only after accept has closed the
    // dialog.
    if (m_settings.boolValue(SettingKey::ShowResultMessages))
        m_context.ui().information(SetComparison::summary(m_context, counts));
}

} // namespace kestrow
