#include "dialogs/formseldir.h"

#include "core/messages.h"
#include "core/ui.h"
#include "dialogs/formposition.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormSelDir");
constexpr int PathRole = Qt::UserRole + 1;
constexpr int IndentPerLevel = 2;

QString rootOf(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString best = QDir::rootPath();
    for (const QFileInfo &drive : QDir::drives()) {
        const QString root = drive.absoluteFilePath();
        if (absolute.startsWith(root, Qt::CaseInsensitive) && root.size() >= best.size())
            best = root;
    }
    return best;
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

    m_dlb = new QListWidget(this);
    m_dlb->setObjectName(QStringLiteral("dlb"));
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

    connect(m_dlb, &QListWidget::itemClicked, this, &FormSelDir::dlbClick);
    connect(m_dlb, &QListWidget::itemActivated, this, &FormSelDir::dlbClick);
    connect(m_dcb, &QComboBox::activated, this, &FormSelDir::dcbChange);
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
    if (!directory.isEmpty() && QFileInfo(directory).isDir()) {
        chooseDirectory(directory);
    } else {
        // Nothing chosen yet: the list starts at the first drive.
        fillLists(m_dcb->itemData(m_dcb->currentIndex()).toString());
    }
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
    const QString path = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    const int drive = m_dcb->findData(rootOf(path));
    if (drive >= 0)
        m_dcb->setCurrentIndex(drive);
    m_lDir->setText(QDir::toNativeSeparators(path));
    m_eDir->setText(m_lDir->text());
    fillLists(path);
}

void FormSelDir::fillLists(const QString &directory)
{
    const QStyle *style = QApplication::style();
    m_dlb->clear();
    // The path down to the directory, each part one level deeper, then its subdirectories.
    QStringList chain;
    for (QDir dir(directory);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    int level = 0;
    QListWidgetItem *current = nullptr;
    for (const QString &path : std::as_const(chain)) {
        const QString name = QDir(path).isRoot() ? QDir::toNativeSeparators(path) : QFileInfo(path).fileName();
        auto *item = new QListWidgetItem(style->standardIcon(QStyle::SP_DirOpenIcon),
            QString(level * IndentPerLevel, QLatin1Char(' ')) + name, m_dlb);
        item->setData(PathRole, path);
        current = item;
        ++level;
    }
    const QDir dir(directory);
    for (const QString &name :
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
        auto *item = new QListWidgetItem(style->standardIcon(QStyle::SP_DirClosedIcon),
            QString(level * IndentPerLevel, QLatin1Char(' ')) + name, m_dlb);
        item->setData(PathRole, dir.filePath(name));
    }
    if (current) {
        m_dlb->setCurrentItem(current);
        m_dlb->scrollToItem(current);
    }
    m_flb->clear();
    m_flb->addItems(dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase));
}

void FormSelDir::dlbClick(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString path = item->data(PathRole).toString();
    if (!path.isEmpty() && QDir::cleanPath(path) != QDir::cleanPath(chosenDirectory()))
        chooseDirectory(path);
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
            if (m_ui.confirm(msg(QStringLiteral("The specified directory does not exist. Create it?")))
                != Ui::Answer::Yes)
                return;
            if (!QDir().mkpath(path)) {
                m_ui.error(msg(QStringLiteral("Unable to create directory. Check the name.")));
                return;
            }
        }
        m_lDir->setText(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    } else if (chosenDirectory().isEmpty() || !QFileInfo(chosenDirectory()).isDir()) {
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
