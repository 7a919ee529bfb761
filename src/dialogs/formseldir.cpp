#include "dialogs/formseldir.h"

#include "core/messages.h"
#include "core/ui.h"
#include "dialogs/formposition.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormSelDir");

QString rootOf(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (const QFileInfo &drive : QDir::drives()) {
        if (absolute.startsWith(drive.absoluteFilePath(), Qt::CaseInsensitive))
            return drive.absoluteFilePath();
    }
    return QDir::rootPath();
}

} // namespace

FormSelDir::FormSelDir(Settings &settings, const Messages &messages, Ui &ui, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_messages(messages)
    , m_ui(ui)
{
    setObjectName(FormName);
    setModal(true);
    resize(560, 440);

    auto *layout = new QVBoxLayout(this);
    m_caption = new QLabel(this);
    m_lDir = new QLabel(this);
    m_lDir->setObjectName(QStringLiteral("_lDir"));
    m_lDir->setTextFormat(Qt::PlainText);
    m_lDir->setFrameShape(QFrame::StyledPanel);
    m_lDir->setMinimumHeight(m_lDir->sizeHint().height() + 4);
    m_eDir = new QLineEdit(this);
    m_eDir->setObjectName(QStringLiteral("eDir"));
    layout->addWidget(m_caption);
    layout->addWidget(m_lDir);
    layout->addWidget(m_eDir);

    m_dirs = new QFileSystemModel(this);
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_dirs->setRootPath(QString());

    m_dlb = new QTreeView(this);
    m_dlb->setObjectName(QStringLiteral("dlb"));
    m_dlb->setModel(m_dirs);
    for (int column = 1; column < m_dirs->columnCount(); ++column)
        m_dlb->hideColumn(column);
    m_dlb->setHeaderHidden(true);
    m_dlb->setUniformRowHeights(true);

    m_flb = new QListWidget(this);
    m_flb->setObjectName(QStringLiteral("flb"));
    m_flb->setSelectionMode(QAbstractItemView::NoSelection);
    m_flb->setFocusPolicy(Qt::NoFocus);
    QPalette grey = m_flb->palette();
    grey.setColor(QPalette::Text, QColor(128, 128, 128));
    m_flb->setPalette(grey);

    m_dcb = new QComboBox(this);
    m_dcb->setObjectName(QStringLiteral("dcb"));
    for (const QFileInfo &drive : QDir::drives())
        m_dcb->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()), drive.absoluteFilePath());

    auto *grid = new QGridLayout;
    for (QLabel *&label : m_labels)
        label = new QLabel(this);
    grid->addWidget(m_labels[0], 0, 0);
    grid->addWidget(m_labels[1], 0, 1);
    grid->addWidget(m_dlb, 1, 0);
    grid->addWidget(m_flb, 1, 1);
    grid->addWidget(m_labels[2], 2, 0);
    grid->addWidget(m_dcb, 3, 0);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(1, 1);
    layout->addLayout(grid, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("bOK"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("bCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &FormSelDir::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FormSelDir::reject);

    connect(m_dlb->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { dlbChange(current); });
    connect(m_dcb, &QComboBox::activated, this, &FormSelDir::dcbChange);
    // The list is read in the background: the chosen directory is brought
    // into view once its parents are there.
    connect(m_dirs, &QFileSystemModel::directoryLoaded, this, [this] {
        const QModelIndex current = m_dlb->currentIndex();
        if (!current.isValid())
            return;
        for (QModelIndex parent = current.parent(); parent.isValid(); parent = parent.parent())
            m_dlb->expand(parent);
        // After the view has laid out the rows that just came in.
        QTimer::singleShot(0, m_dlb, [this] { m_dlb->scrollTo(m_dlb->currentIndex(), QAbstractItemView::PositionAtCenter); });
    });
}

QString FormSelDir::msg(const QString &text) const
{
    return m_messages.FormatMsg(FormName, text);
}

bool FormSelDir::SelectDirectory(QString &directory, bool allowNew)
{
    m_allowNew = allowNew;
    setWindowTitle(msg(QStringLiteral("Select Directory")));
    m_caption->setText(msg(QStringLiteral("Directory Name:")));
    m_labels[0]->setText(msg(QStringLiteral("Directories:")));
    m_labels[1]->setText(msg(QStringLiteral("Files:")));
    m_labels[2]->setText(msg(QStringLiteral("Drives:")));
    m_eDir->setToolTip(msg(QStringLiteral("Select a directory below or enter a directoryname here")));
    m_lDir->clear();
    m_eDir->clear();
    m_lDir->setVisible(!allowNew);
    m_eDir->setVisible(allowNew);
    if (!directory.isEmpty() && QFileInfo(directory).isDir())
        chooseDirectory(directory);
    else
        m_dlb->setCurrentIndex({});
    FormPosition::restore(*this, m_settings, FormName);
    if (exec() != QDialog::Accepted)
        return false;
    directory = chosenDirectory();
    return true;
}

QString FormSelDir::chosenDirectory() const
{
    return QDir::fromNativeSeparators(m_lDir->text());
}

void FormSelDir::chooseDirectory(const QString &directory)
{
    const QString path = QFileInfo(directory).absoluteFilePath();
    const int drive = m_dcb->findData(rootOf(path));
    if (drive >= 0)
        m_dcb->setCurrentIndex(drive);
    const QModelIndex index = m_dirs->index(path);
    if (index.isValid()) {
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            m_dlb->expand(parent);
        m_dlb->setCurrentIndex(index);
        m_dlb->scrollTo(index);
    }
    // The list fills in the background; the texts are right at once.
    m_lDir->setText(QDir::toNativeSeparators(path));
    m_eDir->setText(m_lDir->text());
    showFiles(path);
}

void FormSelDir::showFiles(const QString &directory)
{
    m_flb->clear();
    m_flb->addItems(QDir(directory).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase));
}

void FormSelDir::dlbChange(const QModelIndex &current)
{
    if (!current.isValid())
        return;
    const QString path = m_dirs->filePath(current);
    m_lDir->setText(QDir::toNativeSeparators(path));
    m_eDir->setText(m_lDir->text());
    showFiles(path);
    m_dlb->expand(current);
}

void FormSelDir::dcbChange(int index)
{
    chooseDirectory(m_dcb->itemData(index).toString());
}

void FormSelDir::accept()
{
    if (m_allowNew) {
        const QString typed = m_eDir->text().trimmed();
        if (typed.isEmpty())
            return;
        const QString path = QDir::fromNativeSeparators(typed);
        if (!QFileInfo(path).isDir()) {
            if (m_ui.confirm(msg(QStringLiteral("The specified directory does not exist. Create it?"))) != Ui::Answer::Yes)
                return;
            if (!QDir().mkpath(path)) {
                m_ui.error(msg(QStringLiteral("Unable to create directory. Check the name.")));
                return;
            }
        }
        m_lDir->setText(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    } else if (!QFileInfo(chosenDirectory()).isDir()) {
        // Without a chosen directory OK would hand on an empty path, which
        // every later step would take for the working directory.
        return;
    }
    QDialog::accept();
}

void FormSelDir::done(int result)
{
    FormPosition::store(*this, m_settings, FormName);
    QDialog::done(result);
}

} // namespace kestrow
