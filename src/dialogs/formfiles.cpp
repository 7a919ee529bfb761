/*
 * Lists each file of the loaded set with the date and size of its current version, its backup and
 * its original, and restores the checked ones. Rows whose backup or original holds other bytes are
 * coloured green and checked in advance. A restore runs in a fixed order: the confirmation, the
 * set loader's question about unsaved edits, the restore through SetRestore, the reopen callback,
 * an offer to delete bouquet files the restored set no longer names, and a refill of the list. The
 * list columns follow FormFiles::Column, and restore finds each file by the text in its FileName
 * cell.
 */
#include "dialogs/formfiles.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/ui.h"
#include "dialogs/formposition.h"
#include "formats/filesetloader.h"
#include "formats/setfiles.h"
#include "lang/formtexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormFiles");
// Shown in place of a date or size when the file is absent. fillList and restore compare cell text
// with it to recognise an absent file.
const QString NotThere = QStringLiteral("n/a");

// Tint for every other row, grey for absent files, green for a version that differs from the
// current one.
const QColor OddRow(251, 250, 249);
const QColor Missing(160, 160, 164);
const QColor Differs(0, 128, 0);

struct Version
{
    QString date = NotThere;
    QString size = NotThere;
};

// A path that is absent or not a regular file leaves both fields at NotThere. Otherwise the date
// is the locale's short date plus its long time, and the size is written with thousands
// separators.
Version versionOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const QLocale locale;
    return {locale.toString(info.lastModified().date(), QLocale::ShortFormat) + QLatin1Char(' ')
            + locale.toString(info.lastModified().time(), QLocale::LongFormat),
        numbers::formatThousands(info.size())};
}

// Whether two files hold the same bytes: a save writes every file anew, so
// dates differ where contents do not.
bool sameContent(const QString &a, const QString &b)
{
    // A file that cannot be opened, or a different size, counts as different without reading any
    // content. Otherwise 64 KiB blocks are compared in turn; for example, a 150000-byte file is
    // read in blocks of 65536, 65536 and 18928 bytes.
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    constexpr qint64 Block = 1 << 16;
    while (!first.atEnd()) {
        if (first.read(Block) != second.read(Block))
            return false;
    }
    return true;
}

} // namespace

FormFiles::FormFiles(const Context &context, FileSet &set, Settings &settings,
    std::function<bool(const QString &)> reopen, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_set(set)
    , m_settings(settings)
    , m_reopen(std::move(reopen))
{
    setObjectName(FormName);
    setModal(true);
    // The texts are set in showFiles, each time the dialog is shown.
    resize(900, 440);

    auto *layout = new QVBoxLayout(this);
    auto *directory = new QHBoxLayout;
    m_directoryCaption = new QLabel(this);
    m_directory = new QLabel(this);
    m_directory->setObjectName(QStringLiteral("lDir"));
    m_directory->setTextInteractionFlags(Qt::TextSelectableByMouse);
    directory->addWidget(m_directoryCaption);
    directory->addWidget(m_directory, 1);
    layout->addLayout(directory);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvFiles"));
    m_list->setColumnCount(ColumnCount);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(false);
    layout->addWidget(m_list, 1);

    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    layout->addWidget(m_note);

    auto *buttons = new QHBoxLayout;
    m_toBackup = new QPushButton(this);
    m_toBackup->setObjectName(QStringLiteral("bRestToLBU"));
    m_toOriginal = new QPushButton(this);
    m_toOriginal->setObjectName(QStringLiteral("bRestToOrg"));
    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("bBack"));
    m_back->setDefault(true);
    buttons->addWidget(m_toBackup);
    buttons->addWidget(m_toOriginal);
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    layout->addLayout(buttons);

    connect(m_toBackup, &QPushButton::clicked, this, &FormFiles::restoreToBackup);
    connect(m_toOriginal, &QPushButton::clicked, this, &FormFiles::restoreToOriginal);
    connect(m_back, &QPushButton::clicked, this, &FormFiles::reject);
    FormTexts::translate(*this, m_context.messages());
}

QString FormFiles::msg(const QString &text, const QStringList &values) const
{
    return m_context.msg(text, values, FormName);
}

void FormFiles::showFiles()
{
    setWindowTitle(msg(QStringLiteral("Kestrow File Info and Restore")));
    m_directoryCaption->setText(msg(QStringLiteral("Directory: ")));
    m_list->setHeaderLabels({msg(QStringLiteral("Filename")), msg(QStringLiteral("Date")), msg(QStringLiteral("Size")),
        msg(QStringLiteral("Backup Date")), msg(QStringLiteral("Backup Size")), msg(QStringLiteral("Original Date")),
        msg(QStringLiteral("Original Size"))});
    m_note->setText(msg(QStringLiteral(
        "If Date/Size are green, the backup or original file differs from the current and can be restored to")));
    m_toBackup->setText(msg(QStringLiteral("Restore checked files to last backup")));
    m_toBackup->setToolTip(
        msg(QStringLiteral("Restore all files of the current file-set to the last version you saved")));
    m_toOriginal->setText(msg(QStringLiteral("Restore checked files to original")));
    m_toOriginal->setToolTip(msg(QStringLiteral(
        "Restore all files of the current file-set to the original version as you received it from the Dreambox")));
    m_back->setText(msg(QStringLiteral("Back")));
    FormPosition::restore(*this, m_settings, FormName);
    fillList();
    // Blocks until Back, Escape or close; done() then stores the window place.
    exec();
}

void FormFiles::fillList()
{
    const QString directory = m_set.info().directory;
    // Without a directory, when no set is loaded, the list and the label stay as they were.
    if (directory.isEmpty())
        return;
    m_directory->setText(QDir::toNativeSeparators(directory));
    m_list->clear();
    const QDir dir(directory);
    int row = 0;
    // The backup and original paths are the current path with the suffix of that source appended.
    for (const QString &name : SetRestore::fileNames(m_set)) {
        const QString currentPath = dir.filePath(name);
        const QString backupPath = currentPath + SetRestore::suffix(SetRestore::Source::Backup);
        const QString originalPath = currentPath + SetRestore::suffix(SetRestore::Source::Original);
        const Version current = versionOf(currentPath);
        const Version backup = versionOf(backupPath);
        const Version original = versionOf(originalPath);
        auto *item = new QTreeWidgetItem(
            m_list, {name, current.date, current.size, backup.date, backup.size, original.date, original.size});
        // A backup or original that holds other bytes than the current file can be gone back to.
        const bool backupSame = sameContent(backupPath, currentPath);
        const bool originalSame = sameContent(originalPath, currentPath);
        // A file is checked in advance only when a backup or original exists and differs. For
        // example, a file with an identical backup and no original stays unchecked.
        const bool differs = (backup.date != NotThere && !backupSame) || (original.date != NotThere && !originalSame);
        item->setCheckState(FileName, differs ? Qt::Checked : Qt::Unchecked);
        // NotThere is tested first, so an absent version stays grey even though sameContent
        // reports it as different.
        const auto colour = [&](Column date, Column size, bool same) {
            for (const Column column : {date, size}) {
                item->setForeground(column,
                    item->text(column) == NotThere ? Missing
                        : same                     ? QColor(Qt::black)
                                                   : Differs);
            }
        };
        for (const Column column : {Date, Size})
            item->setForeground(column, item->text(column) == NotThere ? Missing : QColor(Qt::black));
        item->setForeground(FileName, QColor(Qt::black));
        colour(BackupDate, BackupSize, backupSame);
        colour(OriginalDate, OriginalSize, originalSame);
        // The first, third and following odd-numbered rows get the tint.
        const QColor background = row % 2 == 0 ? OddRow : QColor(Qt::white);
        for (int column = 0; column < ColumnCount; ++column)
            item->setBackground(column, background);
        for (const Column column : {Size, BackupSize, OriginalSize})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        ++row;
    }
}

bool FormFiles::restoreToBackup()
{
    return restore(SetRestore::Source::Backup,
        QStringLiteral("Are you sure you want discard all changes you made since you last saved?"));
}

bool FormFiles::restoreToOriginal()
{
    return restore(SetRestore::Source::Original,
        QStringLiteral("Are you sure you want discard all changes you ever made to this set\rand restore to the "
                       "original files?"));
}

bool FormFiles::restore(SetRestore::Source source, const QString &question)
{
    // Nothing happens unless the question is answered Yes and the loader allows the set to be
    // replaced.
    if (m_context.ui().confirm(msg(question)) != Ui::Answer::Yes)
        return false;
    // Unsaved edits are asked about before anything is restored: the reopen after it asks nothing.
    if (!FileSetLoader::mayReplace(m_context, m_set, m_settings))
        return false;
    const QString directory = m_set.info().directory;
    m_context.logMsg(LogSeverity::Info,
        source == SetRestore::Source::Backup ? QStringLiteral("Restore file(s) to last backup")
                                             : QStringLiteral("Restore file(s) to original files"));
    m_context.logMsg(LogSeverity::Info, QStringLiteral("Directory is %"), {QDir::toNativeSeparators(directory)});
    // Only checked rows that have the chosen version are restored; a checked row whose backup is
    // n/a is left out of a backup restore.
    const int column = source == SetRestore::Source::Backup ? BackupDate : OriginalDate;
    QStringList names;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = m_list->topLevelItem(row);
        if (item->checkState(FileName) == Qt::Checked && item->text(column) != NotThere)
            names.append(item->text(FileName));
    }
    // The set's file names must be taken before the restore and the reopen, which change what
    // m_set names.
    const QStringList before = SetRestore::fileNames(m_set);
    // When the restore fails, there is no reopen and the list is left as it was.
    if (!SetRestore::restore(m_context, directory, names, source, m_set.info().links))
        return false;
    m_reopen(directory);
    offerRemovalOfUnnamed(before);
    // The list is refilled so its colours and checks show the state after the restore.
    fillList();
    return true;
}

void FormFiles::offerRemovalOfUnnamed(const QStringList &before)
{
    // Bouquet files the set named before the restore and its restored
    // indexes name no more (an import added them) would only lie about.
    const QString directory = m_set.info().directory;
    const QStringList after = SetRestore::fileNames(m_set);
    QStringList unnamed;
    for (const QString &name : before) {
        // Only names that look like bouquet files and are still on disk are offered for removal.
        if (!after.contains(name) && setfiles::isBouquetFileName(name)
            && QFileInfo(QDir(directory).filePath(name)).isFile())
            unnamed.append(name);
    }
    if (unnamed.isEmpty())
        return;
    // The question defaults to No. Each removal is logged, whether it succeeds or fails.
    if (m_context.ui().confirmDefaultNo(
            msg(QStringLiteral("The restored set no longer names these files:~%~~Remove them?"),
                {unnamed.join(QStringLiteral(", "))}))
        != Ui::Answer::Yes)
        return;
    for (const QString &name : std::as_const(unnamed)) {
        if (QFile::remove(QDir(directory).filePath(name)))
            m_context.logMsg(LogSeverity::Info, QStringLiteral("% removed"), {name});
        else
            m_context.logMsg(LogSeverity::Error, QStringLiteral("% could not be removed"), {name});
    }
}

void FormFiles::done(int result)
{
    // Stores the window place whichever way the dialog is closed.
    FormPosition::store(*this, m_settings, FormName);
    QDialog::done(result);
}

} // namespace kestrow
