/*
 * Lists the SatcoDX files of one directory so the user picks which to import. Each refresh reloads
 * the translation table, scans the directory and rebuilds the list, with one checkable item per
 * scanned row in the same order. rows() later copies the scanned rows with the check marks of
 * those items, so the list must keep the order of m_rows. Files whose position reads "----" can't
 * be checked through check-all or toggling. Process ends the dialog with OK, after which the
 * caller reads rows().
 */
#include "dialogs/formimportfiles.h"

#include "core/context.h"
#include "core/datafiles.h"
#include "core/ui.h"
#include "dialogs/filelistbuttons.h"
#include "dialogs/formbrowsefile.h"
#include "dialogs/formposition.h"
#include "exchange/satcodxscan.h"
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
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kestrow {

namespace {

// The same name serves as the object name, the text context and the key of the stored window
// position.
const QString FormName = QStringLiteral("FormImportFiles");

// The column indexes follow the order of the captions set in the constructor, and FileName is also
// the column that carries the check box.
enum Column { FileName, SatelliteName, Position, RealPosition, Records, Size, Date };

} // namespace

FormImportFiles::FormImportFiles(const Context &context, Settings &settings, const QString &directory, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_settings(settings)
    , m_directory(directory)
{
    setObjectName(FormName);
    setWindowTitle(msg(QStringLiteral("Select the SatcoDX files to process")));
    auto *group = new QGroupBox(
        msg(QStringLiteral("SatcoDX files (*.sdx) in directory ")) + QDir::toNativeSeparators(directory));
    group->setObjectName(QStringLiteral("_gbFiles"));
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("lvDir"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    QStringList captions;
    for (const char *caption : {"Filename", "SatName", "SatPos", "RealPos", "#Services", "Size", "Filedate"})
        captions.append(msg(QString::fromLatin1(caption)));
    m_list->setHeaderLabels(captions);
    for (const auto &[column, width] : {std::pair {FileName, 220}, {SatelliteName, 200}, {Position, 60},
             {RealPosition, 60}, {Records, 70}, {Size, 90}, {Date, 140}})
        m_list->setColumnWidth(column, width);
    m_list->installEventFilter(this);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_list);
    auto *hint = new QLabel(
        msg(QStringLiteral("Uncheck the files you don't want to process! (spacebar also checks / unchecks)")));
    hint->setObjectName(QStringLiteral("lHint"));
    groupLayout->addWidget(hint);

    const FileListButtons buttons = FileListButtons::make([this](const QString &caption) { return msg(caption); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.row);

    connect(buttons.refresh, &QPushButton::clicked, this, &FormImportFiles::refresh);
    connect(buttons.checkAll, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(buttons.uncheckAll, &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(buttons.process, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { toggle({item}); });
    // Any change to an item, including its check box, repaints it so that unchecked files turn
    // grey. refresh blocks this signal while it fills the list.
    connect(m_list, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem *item) { paint(*item); });
    // The position arrives in viewport coordinates, hence the mapping through the viewport. Browse
    // is enabled only while there is a current item.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addAction(msg(QStringLiteral("Check all for processing")), this, [this] { checkAll(true); });
        menu.addAction(msg(QStringLiteral("Uncheck all for processing")), this, [this] { checkAll(false); });
        QAction *browse = menu.addAction(msg(QStringLiteral("Browse file")), this, &FormImportFiles::browse);
        browse->setEnabled(m_list->currentItem() != nullptr);
        menu.exec(m_list->viewport()->mapToGlobal(at));
    });
    resize(900, 450);
    FormPosition::restore(*this, m_settings, FormName);
    FormTexts::translate(*this, m_context.messages());
}

FormImportFiles::~FormImportFiles()
{
    FormPosition::store(*this, m_settings, FormName);
}

QString FormImportFiles::msg(const QString &text, const QStringList &values) const
{
    return m_context.msg(text, values, FormName);
}

void FormImportFiles::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window shown again after it was minimised keeps what it shows.
    if (!event->spontaneous())
        refresh();
}

bool FormImportFiles::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        // Space toggles every selected item and is consumed, so the tree's own handling does not
        // also act on the key.
        toggle(m_list->selectedItems());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FormImportFiles::refresh()
{
    // The table is loaded again on each refresh and handed to the scan, which yields every row's
    // fields, including its first check mark.
    m_table.load(DataFiles::locate(SatcoDXTranslationTable::FileName));
    m_rows = SatcoDXScan::scanDirectory(m_context, m_directory, m_table);
    // Without the blocker, each setCheckState below would emit itemChanged while the list fills.
    // Instead, paint is called once per item at the end of the loop.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    const QLocale locale;
    for (const SatcoDXFileRow &row : m_rows) {
        auto *item = new QTreeWidgetItem(m_list,
            {row.fileName, row.satelliteName, row.position, row.realPosition, QString::number(row.records), row.size,
                locale.toString(row.modified, QLocale::ShortFormat)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(FileName, row.checked ? Qt::Checked : Qt::Unchecked);
        item->setTextAlignment(Records, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(Size, Qt::AlignRight | Qt::AlignVCenter);
        paint(*item);
    }
}

void FormImportFiles::paint(QTreeWidgetItem &item)
{
    const QTreeWidget *list = item.treeWidget();
    // An item outside a tree counts as odd. Even rows (0, 2, ...) get the tinted background, so
    // the stripes follow insertion order.
    const bool even = list && list->indexOfTopLevelItem(&item) % 2 == 0;
    // Unchecked files are drawn grey, and both colours are set on every column so the whole row
    // changes.
    const QColor text = item.checkState(FileName) == Qt::Checked ? QColor(Qt::black) : QColor(160, 160, 164);
    const QColor background = even ? QColor(251, 250, 249) : QColor(Qt::white);
    for (int column = 0; column < item.columnCount(); ++column) {
        item.setForeground(column, text);
        item.setBackground(column, background);
    }
}

void FormImportFiles::checkAll(bool checked)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        // A file whose position reads "----" is left unchecked even by Check All, and toggle below
        // leaves it as it is.
        const bool readable = item->text(Position) != QLatin1String("----");
        item->setCheckState(FileName, checked && readable ? Qt::Checked : Qt::Unchecked);
    }
}

void FormImportFiles::toggle(const QList<QTreeWidgetItem *> &items)
{
    for (QTreeWidgetItem *item : items) {
        if (item && item->text(Position) != QLatin1String("----"))
            item->setCheckState(FileName, item->checkState(FileName) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void FormImportFiles::browse()
{
    const QTreeWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    // The name from the first column is joined to the scanned directory.
    const QString path = QDir(m_directory).filePath(item->text(FileName));
    // A link may have taken the file's place since the scan; it is not followed.
    const QFileInfo file(path);
    // A missing path, a directory or a link gets an error with the native path in place of the %,
    // and no browser opens.
    if (!file.isFile() || file.isSymLink()) {
        m_context.ui().error(msg(QStringLiteral("File % can not be found."), {QDir::toNativeSeparators(path)}));
        return;
    }
    // The browser runs modally, and browse returns only after it closes.
    FormBrowseFile browser(m_context, m_settings, path, this);
    browser.exec();
}

std::vector<SatcoDXFileRow> FormImportFiles::rows() const
{
    // Items are matched to rows by index, which relies on the list being filled in m_rows order
    // and never sorted. A row without an item counts as unchecked.
    std::vector<SatcoDXFileRow> rows = m_rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(static_cast<int>(i));
        rows[i].checked = item && item->checkState(FileName) == Qt::Checked;
    }
    return rows;
}

} // namespace kestrow
