/*
 * Drives the import of SatcoDX files into the loaded set. Open picks a directory and, through
 * FormImportFiles, the files to read. readFiles runs SatcoDXReader into m_entries, the list model
 * shows those entries filtered by the display option, and the statistics labels take the reader's
 * counts. The user then checks entries, can look for duplicates and set package names, and Process
 * hands the checked entries and the processing options to SatcoDXImport together with the edit
 * history. A red outline and the default-button role move between Open and Process to mark the
 * next step.
 */
#include "dialogs/formimport.h"

#include "core/busyscope.h"
#include "core/context.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "core/ui.h"
#include "dialogs/buttonoutline.h"
#include "dialogs/formimportduplicates.h"
#include "dialogs/formimportfiles.h"
#include "dialogs/formposition.h"
#include "edit/edithistory.h"
#include "exchange/satcodximport.h"
#include "exchange/satcodxpackagenames.h"
#include "exchange/satcodxreader.h"
#include "lang/formtexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kestrow {

namespace {

// Object name, and the context for translated texts and the stored window place and size.
const QString FormName = QStringLiteral("FormImport");
// Settings key for the last directory picked for SatcoDX files.
const QString DirectorySetting = QStringLiteral("SatcoDX Directory");

// Returns the stored value, or the default when the key is absent.
int storedSize(Settings &settings, const QString &name, int defaultValue)
{
    return settings.contains(name) ? settings.value(name, defaultValue).toInt() : defaultValue;
}

} // namespace

FormImport::FormImport(const Context &context, Settings &settings, EditHistory &history, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_settings(settings)
    , m_history(history)
    , m_model(m_entries)
{
    setObjectName(FormName);
    setWindowTitle(msg(QStringLiteral("Import SatcoDX files")));

    m_open = new QPushButton(msg(QStringLiteral("Open a (set of) SatcoDX file(s)")));
    m_open->setObjectName(QStringLiteral("bOpen"));
    // Open sits in an outline frame that markNextStep paints.
    m_openFrame = buttonoutline::around(m_open, QStringLiteral("shOpen"), 2);

    auto *statistics = new QGroupBox(msg(QStringLiteral("Statistics")));
    auto *grid = new QGridLayout(statistics);
    grid->setVerticalSpacing(1);
    // Object name and caption for each count label. It is indexed together with m_counts, and its
    // order must match the values array in readFiles.
    const std::pair<const char *, const char *> counts[] = {
        {"ntlDS", "Number of SatcodDX files processed"},
        {"ntlTotal", "Number of Services read from file(s)"},
        {"ntlSkipped", "Skipped services (analog, data)"},
        {"ntlTV", "Processed digital TV Services"},
        {"ntlRadio", "Processed digital Radio Services"},
        {"ntlUnique", "Unique services (SID/TSID/NID/Type)"},
        {"ntlNew", "New valid TV and Radio services"},
    };
    for (size_t i = 0; i < m_counts.size(); ++i) {
        const int row = static_cast<int>(i);
        grid->addWidget(new QLabel(msg(QString::fromLatin1(counts[i].second))), row, 0);
        m_counts[i] = new QLabel;
        m_counts[i]->setObjectName(QString::fromLatin1(counts[i].first));
        m_counts[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(m_counts[i], row, 1);
    }

    auto *display = new QGroupBox(msg(QStringLiteral("Display options")));
    auto *displayLayout = new QVBoxLayout(display);
    m_showAll = new QRadioButton(msg(QStringLiteral("Show new AND already known services")));
    m_showAll->setObjectName(QStringLiteral("rbAll"));
    m_showNew = new QRadioButton(msg(QStringLiteral("Show new services only")));
    m_showNew->setObjectName(QStringLiteral("rbNew"));
    m_showKnown = new QRadioButton(msg(QStringLiteral("Show already known services only")));
    m_showKnown->setObjectName(QStringLiteral("rbSame"));
    // One button group makes the three choices exclusive; clicking any of them refills the list
    // with the new filter.
    auto *group = new QButtonGroup(this);
    for (QRadioButton *button : {m_showAll, m_showNew, m_showKnown}) {
        group->addButton(button);
        displayLayout->addWidget(button);
        connect(button, &QRadioButton::clicked, this, &FormImport::fillList);
    }

    auto *processing = new QGroupBox(msg(QStringLiteral("Processing options")));
    auto *processingLayout = new QVBoxLayout(processing);
    const auto box = [&](const char *name, const char *caption) {
        auto *b = new QCheckBox(msg(QString::fromLatin1(caption)));
        b->setObjectName(QString::fromLatin1(name));
        processingLayout->addWidget(b);
        return b;
    };
    m_newBouquets = box("cbNewBouq", "Create a bouquet per satellite for all imported services");
    m_replace = box("cbReplace", "Replace existing services in dreambox settings");
    m_usePids = box("cbUsePIDs", "Include Video, Audio and PCR PID's in import");
    m_noDvb = box("cbNoDVB", "Keep Dreambox from updating imported service parameters");
    // toggled also fires when the program sets the box, hence the signal blockers wherever the
    // code unchecks it.
    connect(m_usePids, &QCheckBox::toggled, this, &FormImport::usePidsChanged);

    auto *options = new QVBoxLayout;
    options->addWidget(display);
    options->addWidget(processing);
    auto *top = new QHBoxLayout;
    auto *openColumn = new QVBoxLayout;
    openColumn->addWidget(m_openFrame);
    openColumn->addStretch();
    top->addLayout(openColumn);
    top->addWidget(statistics);
    top->addLayout(options, 1);

    m_view = new QTableView;
    m_view->setObjectName(QStringLiteral("lvSDX"));
    m_view->setModel(&m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Rows of one height and no header to measure keep a list of many thousand entries quick.
    m_view->verticalHeader()->setVisible(false);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 4 pixels.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    QStringList captions;
    // Column captions are translated before they reach the model.
    for (const QString &caption : SatcoDXListModel::Captions)
        captions.append(msg(caption));
    m_model.setCaptions(captions);
    // One width per column, in the model's column order.
    const int widths[] = {150, 55, 170, 40, 75, 35, 75, 55, 55, 55, 35, 150, 45, 45, 45, 40, 90, 50, 150};
    for (int column = 0; column < SatcoDXListModel::ColumnCount; ++column)
        m_view->setColumnWidth(column, widths[column]);
    // The filter takes the Space key; see eventFilter.
    m_view->installEventFilter(this);
    // A header click sorts the model by that column's index.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, &m_model, &SatcoDXListModel::sortBy);
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double click toggles the checked state of that one row.
        if (index.isValid())
            m_model.toggle({index.row()});
    });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The menu is built anew on each request and runs modally at the clicked point.
        QMenu menu;
        menu.addAction(msg(QStringLiteral("Check all")), this, [this] { m_model.checkAll(true); });
        menu.addAction(msg(QStringLiteral("Uncheck all")), this, [this] { m_model.checkAll(false); });
        menu.addAction(msg(QStringLiteral("Check / Uncheck          [Spacebar]")), this, &FormImport::toggleSelected);
        menu.exec(m_view->viewport()->mapToGlobal(at));
    });

    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(msg(QString::fromLatin1(caption)));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    QPushButton *checkAll = button("bCheckAll", "Check All");
    QPushButton *uncheckAll = button("bUncheckAll", "Uncheck All");
    QPushButton *duplicates = button("bCheckDuplicates", "Check Duplicates");
    QPushButton *append = button("bGetPackageInfo", "Append Package Names");
    QPushButton *add = button("bAddPackageName", "Add Package Names");
    m_process = button("bProcess", "Add all checked services to the current Dreambox settings files");
    // Process gets its own outline frame, which markNextStep paints red once entries are listed.
    m_processFrame = buttonoutline::around(m_process, QStringLiteral("shProcess"), 2);
    QPushButton *cancel = button("bCancel", "Cancel");
    // Two rows of buttons keep the dialog narrow enough for a small screen.
    auto *listButtons = new QHBoxLayout;
    for (QPushButton *b : {checkAll, uncheckAll, duplicates, append, add})
        listButtons->addWidget(b);
    listButtons->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_processFrame);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addLayout(listButtons);
    layout->addLayout(buttons);

    connect(m_open, &QPushButton::clicked, this, &FormImport::openFiles);
    connect(checkAll, &QPushButton::clicked, this, [this] { m_model.checkAll(true); });
    connect(uncheckAll, &QPushButton::clicked, this, [this] { m_model.checkAll(false); });
    connect(duplicates, &QPushButton::clicked, this, &FormImport::checkDuplicates);
    connect(append, &QPushButton::clicked, this, &FormImport::appendPackageNames);
    connect(add, &QPushButton::clicked, this, &FormImport::addPackageNames);
    connect(m_process, &QPushButton::clicked, this, &FormImport::process);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Never smaller than the layout needs, or the screen fit would be judged on the wrong size.
    resize(QSize(storedSize(m_settings, FormName + QLatin1String(".Width"), 956),
        storedSize(m_settings, FormName + QLatin1String(".Height"), 635))
               .expandedTo(minimumSizeHint()));
    // The place is restored after the size has been settled.
    FormPosition::restore(*this, m_settings, FormName);
    FormTexts::translate(*this, m_context.messages());
}

FormImport::~FormImport()
{
    // Place and size are stored when the dialog is destroyed; the next constructor reads the width
    // and height back.
    FormPosition::store(*this, m_settings, FormName);
    m_settings.setValue(FormName + QLatin1String(".Height"), height());
    m_settings.setValue(FormName + QLatin1String(".Width"), width());
}

QString FormImport::msg(const QString &text, const QStringList &values) const
{
    return m_context.msg(text, values, FormName);
}

void FormImport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window shown again after it was minimised keeps what it shows.
    if (!event->spontaneous())
        clear();
}

void FormImport::clear()
{
    // Empties the entries and the list and sets the counts to zero, then restores the defaults:
    // new services only, bouquets on, replace, PIDs and NoDVB off.
    m_entries.clear();
    m_model.fill(shown());
    for (QLabel *count : m_counts)
        count->setText(QStringLiteral("0"));
    m_showNew->setChecked(true);
    m_newBouquets->setChecked(true);
    m_replace->setChecked(false);
    {
        // Blocked so that this reset runs no handler.
        const QSignalBlocker blocker(m_usePids);
        m_usePids->setChecked(false);
    }
    m_noDvb->setChecked(false);
    markNextStep(false);
}

void FormImport::markNextStep(bool process)
{
    // The next step's button gets a red outline, the default role and the focus. The other
    // button's outline takes the button face colour, so it blends in. For example, with process
    // true, Process is outlined red and Open is plain.
    const QColor face = palette().color(QPalette::Button);
    buttonoutline::paint(m_openFrame, process ? face : QColor(Qt::red));
    buttonoutline::paint(m_processFrame, process ? QColor(Qt::red) : face);
    QPushButton *next = process ? m_process : m_open;
    (process ? m_open : m_process)->setDefault(false);
    next->setDefault(true);
    next->setFocus();
}

bool FormImport::eventFilter(QObject *watched, QEvent *event)
{
    // Space on the list toggles the selected rows and is consumed, so the view never sees it.
    if (watched == m_view && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        toggleSelected();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FormImport::toggleSelected()
{
    QList<int> rows;
    // Only the selected rows are gathered; toggle changes all of them at once.
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        rows.append(index.row());
    m_model.toggle(rows);
}

SatcoDXListModel::Show FormImport::shown() const
{
    if (m_showAll->isChecked())
        return SatcoDXListModel::Show::All;
    // When neither All nor Known is checked, the filter is New.
    return m_showKnown->isChecked() ? SatcoDXListModel::Show::Known : SatcoDXListModel::Show::New;
}

void FormImport::fillList()
{
    // Shows the busy state while the model refills, because the list can hold many entries.
    const BusyScope busy(m_context.ui());
    m_model.fill(shown());
}

void FormImport::openFiles()
{
    // Starts from the last directory picked, or from the set's own directory the first time.
    QString directory = m_settings.contains(DirectorySetting) ? m_settings.value(DirectorySetting, QString()).toString()
                                                              : m_history.set().info().directory;
    if (!m_context.ui().selectDirectory(directory, false))
        return;
    // Stored before the file selection, so it is kept even when that selection is cancelled.
    m_settings.setValue(DirectorySetting, directory);
    FormImportFiles files(m_context, m_settings, directory, this);
    if (files.exec() != QDialog::Accepted)
        return;
    readFiles(directory, files.rows(), files.table());
}

void FormImport::readFiles(
    const QString &directory, const std::vector<SatcoDXFileRow> &files, const SatcoDXTranslationTable &table)
{
    // Earlier entries are dropped, so a second open replaces the list rather than adding to it.
    m_entries.clear();
    QStringList names;
    for (const SatcoDXFileRow &file : files) {
        if (!file.checked)
            continue;
        // A checked file that cannot be read is reported both in a message and in the log, then
        // skipped.
        if (!file.isReadable()) {
            const QString text
                = QStringLiteral("Invalid SatcoDX file \"%\" was checked for processing but file is skipped.");
            m_context.ui().error(msg(text, {file.fileName}));
            m_context.logMsg(LogSeverity::Warning, text, {file.fileName});
            continue;
        }
        names.append(file.fileName);
    }
    // The reader gets the translation table and the loaded set and fills m_entries.
    SatcoDXReader reader(m_context, table, m_history.set(), m_entries);
    {
        const BusyScope busy(m_context.ui());
        reader.readFiles(directory, names);
    }
    fillList();
    const SatcoDXCounts &counts = reader.counts();
    // In the same order as the count labels; each is written with thousands separators.
    const int values[]
        = {counts.files, counts.records, counts.skipped, counts.tv, counts.radio, counts.unique, counts.added};
    for (size_t i = 0; i < m_counts.size(); ++i)
        m_counts[i]->setText(numbers::formatThousands(values[i]));
    // rowCount counts only the shown rows. When every entry is already known and only new ones are
    // shown, Open stays marked.
    if (m_model.rowCount() > 0) {
        m_view->scrollToTop();
        markNextStep(true);
    } else {
        markNextStep(false);
    }
}

void FormImport::usePidsChanged(bool checked)
{
    // Only turning the box on asks. A No unchecks it with its signal blocked, so no second
    // question follows.
    if (!checked)
        return;
    const QString question = QStringLiteral(
        "Warning: Specifying PID settings will work only for non-encrypted services.~Encrypted services with PID "
        "settings will not be properly displayed on the Dreambox.~~Are you sure you want to enable the import of PID "
        "settings?");
    if (m_context.ui().confirm(msg(question)) != Ui::Answer::Yes) {
        const QSignalBlocker blocker(m_usePids);
        m_usePids->setChecked(false);
    }
}

void FormImport::checkDuplicates()
{
    // The list is sorted by SID, and the duplicates dialog then works on the same model and view.
    m_model.sortBy(SatcoDXListModel::Sid);
    FormImportDuplicates duplicates(m_context, m_settings, m_history.set(), m_model, *m_view, this);
    duplicates.exec();
}

void FormImport::appendPackageNames()
{
    const QString path = m_context.ui().openFileName(
        msg(QStringLiteral("Select the exported services file to use to append package names")), QString(),
        msg(QStringLiteral("Text files (*.txt *.TXT);;Any file (*)")));
    // An empty path means no file was chosen.
    if (path.isEmpty())
        return;
    QFile file(path);
    // A file that cannot be opened and content that cannot be parsed give the same message.
    const std::optional<SatcoDXPackageNames> names
        = file.open(QIODevice::ReadOnly) ? SatcoDXPackageNames::parse(m_context, file.readAll(), path) : std::nullopt;
    if (!names) {
        m_context.ui().error(msg(QStringLiteral(
            "Empty or invalid file for getting package names.~~A valid file:~- is a by Kestrow exported services "
            "file,~- has 20 columns (tab delimted),~- starts with a row containing the fieldnames.")));
        return;
    }
    // When some lines failed, the user decides whether the rest are applied.
    if (names->errorLines() > 0
        && m_context.ui().confirm(msg(QStringLiteral("Exported services file read with errors: % lines out of % "
                                                     "contain errors (see log).~Do you still want to continue?"),
               {QString::number(names->errorLines()), QString::number(names->lines())}))
            != Ui::Answer::Yes)
        return;
    int named = 0;
    {
        const BusyScope busy(m_context.ui());
        // apply returns how many entries got a name. Zero leaves the list alone and shows no
        // message.
        named = names->apply(m_entries);
    }
    if (named == 0)
        return;
    fillList();
    // The result message appears only when the ShowResultMessages setting is on.
    if (m_settings.boolValue(SettingKey::ShowResultMessages))
        m_context.ui().information(
            msg(QStringLiteral("Packagename appended to % SatcoDX entries"), {QString::number(named)}));
}

void FormImport::addPackageNames()
{
    const BusyScope busy(m_context.ui());
    // Overwrites every entry's package, including names appended from a file. A satellite name X
    // gives "@SDX X", and an empty one gives "@SatcoDX".
    for (SatcoDXEntry &entry : m_entries)
        entry.package = entry.satelliteName.isEmpty() ? QStringLiteral("@SatcoDX")
                                                      : QStringLiteral("@SDX ") + entry.satelliteName;
    // The model is told so the shown package names update.
    m_model.packagesChanged();
}

void FormImport::process()
{
    SatcoDXImport::Options options;
    options.replace = m_replace->isChecked();
    options.bouquets = m_newBouquets->isChecked();
    options.pids = m_usePids->isChecked();
    options.keepValues = m_noDvb->isChecked();
    // process returns the number of services added. The dialog closes either way, and is accepted
    // only when that number is above zero.
    const int added = SatcoDXImport::process(m_context, m_history, m_model.checkedEntries(), options);
    done(added > 0 ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace kestrow
