/*
 * Builds and runs a modal directory picker with a path field, a list of directories, a list of
 * files and a drive box. SelectDirectory sets the texts and the start directory, restores the
 * window position, then runs exec. showDirectory rebuilds the directory list and picks the drive.
 * Selecting the current item then fills the path field and the file list through dlbSelect. The
 * event filter sends Enter from the path field, the list and the completion popup to eDirEnter or
 * dlbEnter. accept turns the typed text into a directory, creating it if allowed, and done stores
 * the position however the dialog ends.
 */
#include "dialogs/formseldir.h"

#include "core/messages.h"
#include "core/ui.h"
#include "dialogs/formposition.h"
#include "lang/formtexts.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVBoxLayout>

namespace kestrow {

namespace {

// Used as the object name, as the message context for msg and as the settings prefix for the
// stored position.
const QString FormName = QStringLiteral("FormSelDir");
// Full path of a directory list item, read by dlbSelect, dlbEnter and the event filter.
constexpr int PathRole = Qt::UserRole + 1;
// Depth of a directory list item; the delegate multiplies it by IndentPerLevel.
constexpr int LevelRole = Qt::UserRole + 2;
// Pixels per level: an item at level 3 starts 36 pixels right of the row's left edge.
constexpr int IndentPerLevel = 12;

// Indents each directory by its depth. The depth is not written into the
// name, so typing a letter finds the directory that begins with it.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws into a copy of the option whose left edge is moved right, so icon and text start after
    // the indent while the right edge stays where it was.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented = option;
        indented.rect.setLeft(option.rect.left() + indent(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    // The hint grows by the same indent, so the width the view reserves covers the shifted text.
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(indent(index), 0);
    }

private:
    // An item without LevelRole data yields 0 and is drawn without indent.
    [[nodiscard]] static int indent(const QModelIndex &index) { return index.data(LevelRole).toInt() * IndentPerLevel; }
};

// Where sets are kept: the home directory and every mounted file system
// (disks, USB sticks, network shares). Snap packages mount one read-only
// image each, which never holds a set.
QStringList driveRoots()
{
    // The home directory always comes first; a mount whose root equals it is not listed a second
    // time.
    QStringList roots {QDir::homePath()};
    QStringList mounts;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Volumes that are invalid, not ready or squashfs images are skipped.
        if (!volume.isValid() || !volume.isReady() || volume.fileSystemType() == "squashfs")
            continue;
        const QString root = volume.rootPath();
        // Only roots that exist as directories are kept, each once.
        if (QFileInfo(root).isDir() && !roots.contains(root) && !mounts.contains(root))
            mounts.append(root);
    }
    // Only the mounts are sorted, so home stays at the front.
    mounts.sort(Qt::CaseInsensitive);
    return roots + mounts;
}

// True when path is root itself or lies inside it, ignoring case. Root "/media/usb" matches
// "/media/usb/sets" but not "/media/usb2", because a slash is added before the prefix test. Root
// "/" already ends in a slash, so every absolute path lies below it.
bool isBelow(const QString &path, const QString &root)
{
    if (path.compare(root, Qt::CaseInsensitive) == 0)
        return true;
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.startsWith(prefix, Qt::CaseInsensitive);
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
    resize(600, 460);

    auto *layout = new QVBoxLayout(this);
    m_caption = new QLabel(this);
    m_eDir = new QLineEdit(this);
    m_eDir->setObjectName(QStringLiteral("eDir"));
    m_eDir->setClearButtonEnabled(true);
    // Enter in the path field is taken here, so the default OK button does not accept the dialog.
    m_eDir->installEventFilter(this);
    m_caption->setBuddy(m_eDir);
    auto *directories = new QFileSystemModel(this);
    // The completer offers only directories and drives, never files.
    directories->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    directories->setRootPath(QString());
    auto *completer = new QCompleter(directories, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_eDir->setCompleter(completer);
    // While the completions are open they have the keys.
    completer->popup()->installEventFilter(this);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lDirMessage"));
    // Messages are shown literally, never read as rich text.
    m_message->setTextFormat(Qt::PlainText);
    QPalette red = m_message->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    m_message->setPalette(red);
    // The line is kept when empty, so the lists do not jump when a message comes.
    m_message->setMinimumHeight(m_message->fontMetrics().height());
    layout->addWidget(m_caption);
    layout->addWidget(m_eDir);
    layout->addWidget(m_message);

    m_dlb = new QListWidget(this);
    m_dlb->setObjectName(QStringLiteral("dlb"));
    m_dlb->setItemDelegate(new IndentDelegate(m_dlb));
    // The list's key presses pass through eventFilter for Enter and for typed or pasted paths.
    m_dlb->installEventFilter(this);
    m_flb = new QListWidget(this);
    m_flb->setObjectName(QStringLiteral("flb"));
    // The file list is for information only: nothing can be selected or focused, and its text is
    // grey.
    m_flb->setSelectionMode(QAbstractItemView::NoSelection);
    m_flb->setFocusPolicy(Qt::NoFocus);
    QPalette grey = m_flb->palette();
    grey.setColor(QPalette::Text, QColor(128, 128, 128));
    m_flb->setPalette(grey);

    m_dcb = new QComboBox(this);
    m_dcb->setObjectName(QStringLiteral("dcb"));
    // Each drive shows native separators and keeps the plain root as item data; showDirectory
    // compares paths against that data.
    for (const QString &root : driveRoots())
        m_dcb->addItem(QDir::toNativeSeparators(root), root);

    auto *grid = new QGridLayout;
    // Index 0 labels the directory list, 1 the file list and 2 the drive box.
    for (QLabel *&label : m_labels)
        label = new QLabel(this);
    m_labels[0]->setBuddy(m_dlb);
    m_labels[2]->setBuddy(m_dcb);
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

    connect(m_dlb, &QListWidget::currentItemChanged, this, &FormSelDir::dlbSelect);
    connect(m_dlb, &QListWidget::itemDoubleClicked, this, &FormSelDir::dlbEnter);
    // activated fires only on a user choice, not on setCurrentIndex, so the drive change inside
    // showDirectory does not call back into it.
    connect(m_dcb, &QComboBox::activated, this, &FormSelDir::dcbChange);
    // textEdited fires only for user edits, so the setText in dlbSelect leaves a message alone.
    connect(m_eDir, &QLineEdit::textEdited, this, [this] { showMessage({}); });
    FormTexts::translate(*this, m_messages);
}

QString FormSelDir::msg(const QString &text) const
{
    return m_messages.formatMessage(FormName, text);
}

// m_allowNew must be set before exec, since eDirEnter and accept read it. The directory argument
// is written only when the dialog is accepted.
bool FormSelDir::SelectDirectory(QString &directory, bool allowNew)
{
    m_allowNew = allowNew;
    setWindowTitle(msg(QStringLiteral("Select Directory")));
    m_caption->setText(msg(QStringLiteral("Directory Name:")));
    m_labels[0]->setText(msg(QStringLiteral("Directories:")));
    m_labels[1]->setText(msg(QStringLiteral("Files:")));
    m_labels[2]->setText(msg(QStringLiteral("Drives:")));
    m_eDir->setToolTip(msg(QStringLiteral("Select a directory below or enter a directoryname here")));
    showMessage({});
    showDirectory(!directory.isEmpty() && QFileInfo(directory).isDir() ? directory : QDir::homePath());
    // The list has the focus, so a typed letter jumps to a directory and Enter goes into it.
    m_dlb->setFocus();
    FormPosition::restore(*this, m_settings, FormName);
    if (exec() != QDialog::Accepted)
        return false;
    // m_chosen is set only by accept, after the path has been checked.
    directory = m_chosen;
    return true;
}

void FormSelDir::showDirectory(const QString &directory)
{
    // A relative argument is resolved against the process working directory, and cleanPath drops
    // "." and "..".
    const QString path = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    m_current = path;
    // Picks the drive whose root is the longest match. With "/home/user" and "/" both matching
    // "/home/user/sets", the home entry wins, 10 characters against 1. With no match the box keeps
    // its old entry.
    int drive = -1;
    for (int i = 0; i < m_dcb->count(); ++i) {
        const QString root = m_dcb->itemData(i).toString();
        if (isBelow(path, root) && (drive < 0 || root.size() > m_dcb->itemData(drive).toString().size()))
            drive = i;
    }
    if (drive >= 0)
        m_dcb->setCurrentIndex(drive);

    const QStyle *style = QApplication::style();
    // Without the blocker, clearing and filling the list would call dlbSelect for every change; it
    // is called once at the end instead.
    const QSignalBlocker blocker(m_dlb);
    m_dlb->clear();
    // The path down to the directory, each part one level deeper, then its subdirectories.
    QStringList chain;
    // Walks upward and prepends, so "/home/user/sets" gives "/", "/home", "/home/user",
    // "/home/user/sets". The loop stops at the root or when cdUp fails.
    for (QDir dir(path);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    const auto add = [this](const QIcon &icon, const QString &name, const QString &itemPath, int level) {
        auto *item = new QListWidgetItem(icon, name, m_dlb);
        item->setData(PathRole, itemPath);
        item->setData(LevelRole, level);
        return item;
    };
    int level = 0;
    QListWidgetItem *current = nullptr;
    for (const QString &part : std::as_const(chain)) {
        // A root shows its whole path with native separators, any other part only its last name.
        const QString name = QDir(part).isRoot() ? QDir::toNativeSeparators(part) : QFileInfo(part).fileName();
        // The chain always holds at least the directory itself, so current ends as its item and is
        // never null.
        current = add(style->standardIcon(QStyle::SP_DirOpenIcon), name, part, level++);
    }
    const QDir dir(path);
    // Subdirectories go one level below the last chain item, sorted by name ignoring case; without
    // QDir::Hidden, hidden directories are left out.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        add(style->standardIcon(QStyle::SP_DirClosedIcon), name, dir.filePath(name), level);
    m_dlb->setCurrentItem(current);
    m_dlb->scrollToItem(current);
    // Called by hand because the blocker suppressed the signal.
    dlbSelect(current);
}

// A selection changes only the path field and the file list; m_current stays until the user goes
// into a directory. A null item comes when the list is cleared.
void FormSelDir::dlbSelect(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString path = item->data(PathRole).toString();
    // The field shows native separators; typedPath turns them back.
    m_eDir->setText(QDir::toNativeSeparators(path));
    showMessage({});
    fillFiles(path);
}

void FormSelDir::dlbEnter(QListWidgetItem *item)
{
    if (item)
        showDirectory(item->data(PathRole).toString());
}

void FormSelDir::dcbChange(int index)
{
    showDirectory(m_dcb->itemData(index).toString());
}

void FormSelDir::fillFiles(const QString &directory)
{
    m_flb->clear();
    // Only files, sorted ignoring case; a directory that cannot be read gives an empty list.
    m_flb->addItems(QDir(directory).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void FormSelDir::showMessage(const QString &text)
{
    m_message->setText(text);
}

// "~/sets" becomes the home path plus "/sets". With m_current "/home/user", "sub" becomes
// "/home/user/sub" and "../x" becomes "/home/x". Text that is empty after trimming gives an empty
// string.
QString FormSelDir::typedPath() const
{
    QString text = m_eDir->text().trimmed();
    // Paths copied from a file manager or a shell may come as a file URL or quoted.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    // Checked after the quotes are removed, so a quoted URL is converted as well.
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        text = QUrl(text).toLocalFile();
    // Checked after the URL step, since a URL can yield an empty local path.
    if (text.isEmpty())
        return {};
    text = QDir::fromNativeSeparators(text);
    // Only "~" alone or "~/…" is expanded; "~name" stays a relative name.
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
        text = QDir::homePath() + text.mid(1);
    // A relative path is resolved against the directory shown, not the working directory.
    return QDir::cleanPath(QDir(m_current).absoluteFilePath(text));
}

// If creation is declined or fails, nothing more happens here; created has already reported any
// failure.
void FormSelDir::eDirEnter()
{
    const QString path = typedPath();
    if (path.isEmpty())
        return;
    // Enter on the directory already shown takes it, as OK does.
    if (path == m_current && QFileInfo(path).isDir())
        accept();
    else if (QFileInfo(path).isDir() || (m_allowNew && created(path)))
        showDirectory(path);
    else if (!m_allowNew)
        showMessage(msg(QStringLiteral("The specified directory does not exist.")));
}

// mkpath also creates missing parents, so "a/b/c" can appear in one step.
bool FormSelDir::created(const QString &path)
{
    if (m_ui.confirm(msg(QStringLiteral("The specified directory does not exist. Create it?"))) != Ui::Answer::Yes)
        return false;
    if (!QDir().mkpath(path)) {
        m_ui.error(msg(QStringLiteral("Unable to create directory. Check the name.")));
        return false;
    }
    return true;
}

bool FormSelDir::eventFilter(QObject *watched, QEvent *event)
{
    // Returns false, so the completer still handles Enter and copies the completion into the
    // field. The queued call runs eDirEnter after that, when the field holds the new text.
    if (event->type() == QEvent::KeyPress && watched == m_eDir->completer()->popup()) {
        // Enter in the completions puts the chosen one into the path field
        // and closes them; then it goes to the path, as Enter in the field does.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            QMetaObject::invokeMethod(this, &FormSelDir::eDirEnter, Qt::QueuedConnection);
        return false;
    }
    if (event->type() == QEvent::KeyPress && (watched == m_eDir || watched == m_dlb)) {
        const auto *press = static_cast<QKeyEvent *>(event);
        // A path typed or pasted while the list has the focus goes into the path field.
        if (watched == m_dlb
            && (press->text().startsWith(QLatin1Char('/')) || press->text().startsWith(QLatin1Char('~'))
                || press->matches(QKeySequence::Paste))) {
            // The field is cleared first, so the typed or pasted path replaces the old one.
            // Returning true keeps the key from the list's own search.
            m_eDir->setFocus();
            m_eDir->clear();
            if (press->matches(QKeySequence::Paste))
                m_eDir->paste();
            else
                m_eDir->insert(press->text());
            showMessage({});
            return true;
        }
        // Enter goes into the directory typed or selected; OK stays for taking it.
        const int key = press->key();
        // Enter is consumed, so the default OK button does not accept the dialog; only OK, or
        // Enter on the directory already shown, takes it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_eDir)
                eDirEnter();
            else
                dlbEnter(m_dlb->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Reached from OK and from eDirEnter; Escape goes to reject and skips these checks.
void FormSelDir::accept()
{
    const QString path = typedPath();
    // Without a directory OK would hand on an empty path, which every later
    // step would take for the working directory.
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isDir()) {
        if (!m_allowNew) {
            showMessage(msg(QStringLiteral("The specified directory does not exist.")));
            return;
        }
        if (!created(path))
            return;
    }
    // Stored only after the path exists as a directory or has just been created.
    m_chosen = path;
    QDialog::accept();
}

// Runs for accept, reject and closing alike, so the position is saved however the dialog ends.
void FormSelDir::done(int result)
{
    FormPosition::store(*this, m_settings, FormName);
    QDialog::done(result);
}

} // namespace kestrow
