/*
 * Lists the user bouquet files of one directory in a checkable tree and, on Process, imports the
 * checked ones into the loaded set through UserBouquetImport. exec fills the list through refresh
 * and restores the stored window position before the dialog shows; done stores the position again
 * on any close. The check state lives only in the tree items: refresh, setAllChecked, toggle and
 * the Space key change it, and paintRows recolours the rows after each change. paintRows blocks
 * signals while it edits brushes, so its own edits do not re-enter it through itemChanged.
 */
#include "dialogs/formimportuserbouquets.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/settings.h"
#include "core/ui.h"
#include "dialogs/filelistbuttons.h"
#include "dialogs/formposition.h"
#include "edit/edithistory.h"
#include "exchange/setcomparison.h"
#include "exchange/userbouquetlisting.h"
#include "formats/servicesfile.h"
#include "lang/formtexts.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kestrow {

namespace {

// One name serves as the key for the translated texts, the key of the stored window position and
// the dialog's object name.
const QString FormName = QStringLiteral("FormImportUserBouquets");
// Placeholder for the section column of a file with no importable bouquet; usable() tests for
// exactly this text, so a row showing it can never be checked.
const QString NoSection = QStringLiteral("----");

// The order must match the header labels set in the constructor; the check box of a row sits in
// FileNameColumn.
enum Column { FileNameColumn, NameColumn, SectionColumn, DateColumn, SizeColumn };

// Rows whose file cannot be imported can never be checked.
bool usable(const QTreeWidgetItem *item)
{
    // Only the text decides: refresh writes "TV" or "Radio" for importable files and the
    // placeholder for all others.
    return item->text(SectionColumn) != NoSection;
}

} // namespace

// Builds the list, its two context-menu actions and the shared button row; the list stays empty
// until exec calls refresh.
FormImportUserBouquets::FormImportUserBouquets(
    const Context &context, EditHistory &history, Settings &settings, QString directory, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_history(history)
    , m_settings(settings)
    , m_directory(std::move(directory))
{
    setObjectName(FormName);
    setWindowTitle(msg(QStringLiteral("Import individual User Bouquets")));
    resize(760, 460);
    auto *group = new QGroupBox(msg(QStringLiteral("User Bouquet files (*.tv and *.radio) in directory %"),
        {QDir::toNativeSeparators(m_directory)}));
    group->setObjectName(QStringLiteral("_gbFiles"));
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("lvFavs"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({msg(QStringLiteral("Filename")), msg(QStringLiteral("User Bouquet name")),
        msg(QStringLiteral("TV/Radio")), msg(QStringLiteral("Filedate")), msg(QStringLiteral("Size"))});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The filter lets Space toggle every selected row at once, and it consumes the key so the
    // view's own handling never sees it.
    m_list->installEventFilter(this);
    // The two actions added below make up the right-click menu; they are parented to the list, so
    // they are deleted with it.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *checkAllAction = new QAction(msg(QStringLiteral("Check all for processing")), m_list);
    auto *uncheckAllAction = new QAction(msg(QStringLiteral("Uncheck all for processing")), m_list);
    m_list->addAction(checkAllAction);
    m_list->addAction(uncheckAllAction);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_list);
    auto *hint = new QLabel(
        msg(QStringLiteral("Uncheck the files you don't want to process! (spacebar also checks / unchecks)")));
    hint->setObjectName(QStringLiteral("lHint"));
    groupLayout->addWidget(hint);

    // The button captions pass through msg, so they are translated under this form's name.
    const FileListButtons buttons = FileListButtons::make([this](const QString &caption) { return msg(caption); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.row);

    connect(buttons.refresh, &QPushButton::clicked, this, &FormImportUserBouquets::refresh);
    connect(buttons.checkAll, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(buttons.uncheckAll, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    connect(checkAllAction, &QAction::triggered, this, [this] { setAllChecked(true); });
    connect(uncheckAllAction, &QAction::triggered, this, [this] { setAllChecked(false); });
    connect(buttons.process, &QPushButton::clicked, this, &FormImportUserBouquets::process);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click toggles the clicked row; toggle ignores rows that cannot be checked.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { toggle(item); });
    // Any check change, by mouse or through toggle, recolours the rows.
    connect(m_list, &QTreeWidget::itemChanged, this, &FormImportUserBouquets::paintRows);
    FormTexts::translate(*this, m_context.messages());
}

int FormImportUserBouquets::exec()
{
    // refresh runs on every exec, so the files are read again each time the dialog is shown.
    refresh();
    FormPosition::restore(*this, m_settings, FormName);
    return QDialog::exec();
}

void FormImportUserBouquets::done(int result)
{
    FormPosition::store(*this, m_settings, FormName);
    QDialog::done(result);
}

QString FormImportUserBouquets::msg(const QString &text, const QStringList &values) const
{
    return m_context.msg(text, values, FormName);
}

void FormImportUserBouquets::refresh()
{
    // Blocked so that clearing the list and the setCheckState calls below do not fire itemChanged
    // once per row; paintRows runs once at the end instead.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    const QLocale locale;
    for (const UserBouquetListing::Row &row : UserBouquetListing::read(m_directory)) {
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(FileNameColumn, row.fileName);
        item->setText(NameColumn, row.bouquetName);
        // A row with a section is importable: it gets the date and the size, becomes
        // user-checkable and starts checked.
        if (row.section) {
            item->setText(
                SectionColumn, *row.section == Section::Radio ? QStringLiteral("Radio") : QStringLiteral("TV"));
            // Date and size use the default locale, the date in its short format.
            item->setText(DateColumn, locale.toString(row.modified, QLocale::ShortFormat));
            item->setText(SizeColumn, locale.toString(row.size));
            item->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(FileNameColumn, Qt::Checked);
        } else {
            // Without a section the row keeps the placeholder and stays unchecked; the date and
            // size columns get the placeholder only when the file could not be opened, and
            // otherwise they stay empty.
            item->setText(SectionColumn, NoSection);
            if (row.openError) {
                item->setText(DateColumn, NoSection);
                item->setText(SizeColumn, NoSection);
            }
            // The user-checkable flag is removed so a click cannot tick the row, but a check state
            // is still set so the box is drawn.
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setCheckState(FileNameColumn, Qt::Unchecked);
        }
    }
    paintRows();
}

void FormImportUserBouquets::setAllChecked(bool checked)
{
    // Blocked so that a single repaint follows instead of one per row.
    const QSignalBlocker blocker(m_list);
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        // Rows that cannot be imported are left unchecked even by "check all".
        item->setCheckState(FileNameColumn, checked && usable(item) ? Qt::Checked : Qt::Unchecked);
    }
    paintRows();
}

void FormImportUserBouquets::toggle(QTreeWidgetItem *item)
{
    if (!item || !usable(item))
        return;
    // No blocker here: the change fires itemChanged, which is what repaints the rows.
    item->setCheckState(FileNameColumn, item->checkState(FileNameColumn) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void FormImportUserBouquets::paintRows()
{
    // Blocked because setBackground and setForeground emit itemChanged, which is connected back to
    // this method.
    const QSignalBlocker blocker(m_list);
    // Rows alternate by index, row 0 light grey and row 1 white; unchecked rows get grey text, and
    // checked rows get the palette's text colour.
    const QBrush grey(QColor(251, 250, 249));
    const QBrush white(Qt::white);
    const QBrush uncheckedText(QColor(160, 160, 164));
    const QBrush text(palette().color(QPalette::Text));
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        const bool checked = item->checkState(FileNameColumn) == Qt::Checked;
        for (int column = 0; column < m_list->columnCount(); ++column) {
            item->setBackground(column, i % 2 == 0 ? grey : white);
            item->setForeground(column, checked ? text : uncheckedText);
        }
    }
}

bool FormImportUserBouquets::eventFilter(QObject *watched, QEvent *event)
{
    // Space on the list toggles each selected row; returning true keeps the view from toggling the
    // current item a second time.
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        for (QTreeWidgetItem *item : m_list->selectedItems())
            toggle(item);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FormImportUserBouquets::process()
{
    // The file names of the checked rows, in list order, are what the import receives.
    QStringList names;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        if (item->checkState(FileNameColumn) == Qt::Checked)
            names.append(item->text(FileNameColumn));
    }
    // Bouquets of another set name its services: the folder's services file can bring them along.
    FileSet other;
    // This stays null unless the user agrees to take services from the folder's services file and
    // that file reads as usable; in that case apply runs without it.
    const FileSet *servicesFrom = nullptr;
    const QString servicesFile = SetComparison::servicesFileOf(m_directory);
    // Canonical paths are compared, so the set's own folder written another way still counts as
    // its own; canonicalPath returns an empty string for a path that does not exist.
    const bool ownFolder = QDir(m_directory).canonicalPath() == QDir(m_history.set().info().directory).canonicalPath();
    // The question is asked only when some file is checked, the folder is not the set's own and a
    // services file exists there; answering No imports the bouquets alone.
    if (!names.isEmpty() && !ownFolder && QFileInfo(servicesFile).isFile()
        && m_context.ui().confirm(msg(QStringLiteral("The folder also holds a services file (%).~~Add the services "
                                                     "the bouquets name and this set lacks, with their "
                                                     "transponders?"),
               {QFileInfo(servicesFile).fileName()}))
            == Ui::Answer::Yes) {
        // The temporary set gets the loaded set's TV and radio type lists, so the services it
        // reads are classed by the same type numbers.
        other.setTypeLists(m_history.set().info().tvTypes, m_history.set().info().radioTypes);
        // A read that fails is reported, and the import still goes on without the services.
        if (ServicesFile::read(m_context, other, servicesFile).usable())
            servicesFrom = &other;
        else
            m_context.ui().error(msg(QStringLiteral("Error reading services file")));
    }
    // Busy is shown only around the import itself, after any question has been answered.
    m_context.ui().setBusy(true);
    const UserBouquetImport::Counts counts
        = UserBouquetImport::apply(m_context, m_history, m_directory, names, servicesFrom);
    m_context.ui().setBusy(false);
    // Errors are always shown; a clean result is shown only when the result-message setting is on.
    // The dialog closes as accepted in every case, even after errors.
    if (counts.hasErrors())
        m_context.ui().error(UserBouquetImport::summary(m_context, counts));
    else if (m_settings.boolValue(SettingKey::ShowResultMessages))
        m_context.ui().information(UserBouquetImport::summary(m_context, counts));
    accept();
}

} // namespace kestrow
