/*
 * Builds and runs the main window: three panes in nested splitters (services with type, satellite
 * and package filters; the entries of the bouquet on show; the bouquet tree), a toolbar with a
 * logo, and a status bar with six panels. The FileSet is the shared state. Models, views,
 * EditHistory and the action helpers take it by reference, and its signals drive the counters,
 * title, status panels and tree selection. Menu commands are wired through MainActions::carryOut,
 * with their enable conditions as lambdas, and most command groups live in helper objects parented
 * to the window. The layout is read from the settings at start and written back on close.
 */
#include "mainwindow/formmain.h"

#include "edit/bouquetcommands.h"
#include "edit/edithistory.h"

#include "core/messages.h"
#include "core/plaintext.h"
#include "core/programlog.h"
#include "core/reference.h"
#include "core/settings.h"
#include "core/ui.h"
#include "dialogs/dialogui.h"
#include "dialogs/formfiles.h"
#include "dialogs/formlog.h"
#include "dialogs/formoptions.h"
#include "dialogs/formposition.h"
#include "edit/bouquetcommands.h"
#include "edit/bouquetdeletion.h"
#include "edit/edithistory.h"
#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"
#include "formats/userbouquets.h"
#include "mainwindow/bouquetdrops.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/clipboardactions.h"
#include "mainwindow/compareactions.h"
#include "mainwindow/deleteactions.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/detailssorting.h"
#include "mainwindow/editreport.h"
#include "mainwindow/elidedlabel.h"
#include "mainwindow/fillingcolumn.h"
#include "mainwindow/flagactions.h"
#include "mainwindow/formftp.h"
#include "mainwindow/fulltextdelegate.h"
#include "mainwindow/generationactions.h"
#include "mainwindow/helpactions.h"
#include "mainwindow/languageactions.h"
#include "mainwindow/listactions.h"
#include "mainwindow/listcolours.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/markeractions.h"
#include "mainwindow/receivedsets.h"
#include "mainwindow/satellitecombobox.h"
#include "mainwindow/satellitesactions.h"
#include "mainwindow/servicedialogs.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "mainwindow/versionactions.h"
#include "mainwindow/zapactions.h"
#include "receiver/receiverconnectiontester.h"
#include "views/bouquetdetails.h"
#include "views/servicecolumns.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormMain");

// Geometry used when the settings hold no stored value for a key.
constexpr int DefaultTop = 200;
constexpr int DefaultLeft = 300;
constexpr int DefaultHeight = 567;
constexpr int DefaultWidth = 907;
constexpr int DefaultPanelL = 526;
constexpr int DefaultPanelRR = 175;
constexpr int DefaultPanelRL = 188;
// Handle width of both splitters. It appears in BodyMargin and in the outer splitter's second
// size. With the defaults, BodyMargin is (907 - 526 - 188 - 175 - 2*3) / 2 = 6.
constexpr int SplitterWidth = 3;
// The type filter's items, in the order of ServiceTypeFilter.
constexpr std::array<const char *, 5> TypeFilterItems = {"- all types -", "tv", "radio", "tv & radio", "data"};
// The default window holds the default panes and the two splitters with
// this margin at each side, so that the panes keep the widths they are given.
constexpr int BodyMargin = (DefaultWidth - DefaultPanelL - DefaultPanelRL - DefaultPanelRR - 2 * SplitterWidth) / 2;
// Default widths of the three entry columns. Index 0 is also the width resetListWidths gives the
// filling name column.
constexpr int DetailsColumnWidths[] = {95, 40, 46};
// The services list's columns at their default widths: the first seven, then the details.
constexpr int ServiceColumnDefaultWidths[]
    = {100, 100, 40, 45, 90, 70, 30, 70, 32, 50, 45, 45, 45, 45, 40, 40, 40, 40, 40, 75, 40};
// Floors applied when stored entry column widths are read back.
constexpr int DetailsColumnMinimum[] = {25, 10, 10};
// Minimum widths of the six status panels by index. Panel 1 never uses its entry, because it
// stretches.
const int StatusPanelWidths[] = {100, 340, 60, 90, 160, 65};
// How long the status bar tells what an edit did.
constexpr int StatusMessageTime = 15000;

// A value of the window layout: only read, its default not written.
int layoutValue(Settings &settings, const QString &name, int defaultValue)
{
    if (!settings.contains(name))
        return defaultValue;
    // A key that is absent returns the default without storing it. A stored value that is not an
    // integer also gives the default.
    bool ok = false;
    const int value = settings.value(name, defaultValue).toInt(&ok);
    return ok ? value : defaultValue;
}

QLabel *namedLabel(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

QLabel *titleLabel(const QString &objectName, const QString &text, QWidget *parent)
{
    QLabel *label = namedLabel(objectName, text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel *counterLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    // Starts at "0" and is wide enough for "000.000" in its own font, so growing counts do not
    // shift the footer.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("000.000")));
    return label;
}

// The program logo of the toolbar.
QPixmap logoPixmap(const QFont &font)
{
    // A fixed 288 by 43 pixel image: a rounded rectangle with a dark-to-light blue gradient and
    // the name in bold 16-point white, transparent at the corners.
    QPixmap pixmap(288, 43);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 288, 0);
    gradient.setColorAt(0, QColor(0, 0, 128));
    gradient.setColorAt(1, QColor(166, 202, 240));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(pixmap.rect().adjusted(1, 1, -1, -1), 6, 6);
    QFont big = font;
    big.setBold(true);
    big.setPointSize(16);
    painter.setFont(big);
    painter.setPen(Qt::white);
    painter.drawText(
        pixmap.rect().adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Varnell's Kestrow 3"));
    painter.end();
    return pixmap;
}

// The set directory of a drop: a dropped folder, or the folder of a dropped
// file of a set; empty for anything else.
QString droppedDirectory(const QMimeData *mime)
{
    const QList<QUrl> urls = mime->hasUrls() ? mime->urls() : QList<QUrl>();
    // Exactly one local URL is taken; two dropped items or a web link give an empty string.
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QFileInfo dropped(urls.first().toLocalFile());
    if (dropped.isDir())
        return dropped.absoluteFilePath();
    // Any existing file yields its folder, for example /sets/a/lamedb gives /sets/a. A path that
    // no longer exists gives an empty string.
    return dropped.isFile() ? dropped.absolutePath() : QString();
}

// The logo opens its menu where it is pressed.
class LogoLabel : public QLabel
{
public:
    LogoLabel(QMenu *menu, QWidget *parent)
        : QLabel(parent)
        , m_menu(menu)
    { }

protected:
    // The menu pops up at the global press position.
    void mousePressEvent(QMouseEvent *event) override { m_menu->popup(event->globalPosition().toPoint()); }

private:
    QMenu *m_menu;
};

} // namespace

FormMain::FormMain(Settings &settings, ProgramLog &log, Messages &messages, Ui *ui, QWidget *parent)
    : QMainWindow(parent)
    , m_settings(settings)
    , m_dialogUi(ui ? nullptr : std::make_unique<DialogUi>(this, settings, messages))
    , m_context(log, messages, ui ? *ui : *m_dialogUi)
    , m_recentSets(settings)
{
    setObjectName(FormName);
    // The set is made first, then the history, view and actions that borrow it; initialise() comes
    // last because it needs all of them.
    m_set = std::make_unique<FileSet>(this);
    m_history = new EditHistory(*m_set);
    m_servicesView = std::make_unique<ServicesView>(m_context, *m_set);
    m_actions = new MainActions(*m_set, this);
    m_actions->useHistory(*m_history);
    initialise();
}

FormMain::~FormMain()
{
    // The views, their editors and the models use the set, which goes before
    // the widget base class: an editor still open would hand its text to a
    // set that is gone.
    delete takeCentralWidget();
    // The models are parented to the window but are deleted here, so they also go before the set.
    delete m_treeModel;
    delete m_servicesModel;
    delete m_detailsModel;
}

void FormMain::initialise()
{
    setWindowTitle(QStringLiteral("Kestrow 3[*]"));
    // The settings are read before the messages and the layout, which take their language and
    // options from them.
    m_settings.readAll();
    LanguageActions::loadMessages(m_settings, m_context.messages());
    buildLayout();
    buildStatusBar();
    // connectCommands needs the widgets and models that buildLayout made.
    connectCommands();
    // BouquetDrops needs m_lists, which is made at the end of buildLayout.
    new BouquetDrops(*m_lists, *m_servicesView, m_context, *m_history, this);
    m_languageActions = new LanguageActions(*this, m_settings, *m_actions);
    connect(m_languageActions, &LanguageActions::languageChanged, this, &FormMain::retranslate);
    m_languageActions->start();

    // The window starts with no set: state Off and a placeholder over the entries.
    m_set->setState(FileSet::State::Off);
    m_lDetName->setText(QStringLiteral(". . ."));
    readWindowState();
    // The columns are sized first; readOptions then sets the filters and the options that hide the
    // detail columns.
    readOptions();
    updateCounters();
    fillRecentSets();
    // A set directory dropped onto the window is opened.
    setAcceptDrops(true);

    m_context.logMsg(LogSeverity::Info, QStringLiteral("Kestrow % started"), {QStringLiteral(KESTROW_VERSION)});
    for (const Settings::Note &note : m_settings.migrationNotes())
        m_context.logMsg(LogSeverity::Info, note.text, note.values);
    // Blacklist is the starting parental-control mode, and the status panel is shown from it right
    // after.
    m_set->changeInfo([](SetInfo &info) { info.blacklistMode = true; });
    showParentalControl();
}

void FormMain::setDeveloperMode(bool developer)
{
    m_languageActions->setDeveloperMode(developer);
}

void FormMain::translateFilterItems()
{
    // The items are indexed like TypeFilterItems, whose texts are message keys.
    for (int i = 0; i < static_cast<int>(TypeFilterItems.size()); ++i)
        m_cbTVRadio->setItemText(i, m_context.msg(QString::fromLatin1(TypeFilterItems.at(static_cast<size_t>(i)))));
    // Only item 0 of the satellite box is translated; the items after it are satellite names.
    m_cbSatName->setItemText(0, m_context.msg(QStringLiteral("- all satellites -")));
}

void FormMain::retranslate()
{
    translateFilterItems();
    showSettingsType();
    showParentalControl();
    showProfilePanels();
    // The lists' column captions are made from the messages when shown.
    m_servicesModel->headerDataChanged(Qt::Horizontal, 0, m_servicesModel->columnCount() - 1);
    m_detailsModel->headerDataChanged(Qt::Horizontal, 0, m_detailsModel->columnCount() - 1);
    // So are the words in their cells and the tree's section captions.
    for (QAbstractItemModel *model :
        {static_cast<QAbstractItemModel *>(m_servicesModel), static_cast<QAbstractItemModel *>(m_detailsModel)}) {
        // dataChanged is emitted only when rows exist, because index(0, 0) of an empty model is
        // invalid.
        if (model->rowCount() > 0)
            emit model->dataChanged(model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1));
    }
    m_treeModel->retranslate();
    // The entries' header viewport is repainted so its captions redraw in the new language.
    m_lvDet->header()->viewport()->update();
    m_detailsTitle->setText(BouquetDetails::paneCaption(m_context, *m_set));
    m_zapActions->applyOptions();
}

void FormMain::buildLayout()
{
    m_actions->buildMenuBar(menuBar());

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(22, 22));
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Toolbar texts use Arial at 8 points, whatever the system font is.
    QFont toolFont(QStringLiteral("Arial"));
    toolFont.setPointSize(8);
    m_toolBar->setFont(toolFont);
    // The logo's menu comes from the actions; LogoLabel pops it up where it is pressed.
    auto *logo = new LogoLabel(m_actions->puLogo(), m_toolBar);
    logo->setObjectName(QStringLiteral("iLogo"));
    logo->setPixmap(logoPixmap(font()));
    logo->setToolTip(QStringLiteral("Click to check for a new version of Kestrow or to visit its web site"));
    m_actions->buildToolBar(m_toolBar, logo);
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    auto *panelB = new QWidget(this);
    panelB->setObjectName(QStringLiteral("PanelB"));
    auto *bodyLayout = new QHBoxLayout(panelB);
    bodyLayout->setContentsMargins(BodyMargin, 0, BodyMargin, 0);

    m_splitter1 = new QSplitter(Qt::Horizontal, panelB);
    m_splitter1->setObjectName(QStringLiteral("Splitter1"));
    m_splitter1->setHandleWidth(SplitterWidth);
    m_splitter1->setChildrenCollapsible(false);
    bodyLayout->addWidget(m_splitter1);

    // Services pane.
    m_panelL = new QFrame(m_splitter1);
    m_panelL->setObjectName(QStringLiteral("PanelL"));
    auto *left = new QVBoxLayout(m_panelL);
    left->setContentsMargins(2, 2, 2, 2);
    left->setSpacing(2);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(titleLabel(QStringLiteral("lServices"), QStringLiteral("Services"), m_panelL));
    filterRow->addSpacing(6);
    m_cbTVRadio = new QComboBox(m_panelL);
    m_cbTVRadio->setObjectName(QStringLiteral("cbTVRadio"));
    // The items are added empty and filled by translateFilterItems, so their number follows
    // TypeFilterItems.
    m_cbTVRadio->addItems(QStringList(TypeFilterItems.size(), QString()));
    m_cbTVRadio->setToolTip(QStringLiteral("Filter the below displayed services on type"));
    m_cbTVRadio->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *satellites = new SatelliteComboBox(m_panelL);
    m_cbSatName = satellites;
    m_cbSatName->setObjectName(QStringLiteral("cbSatName"));
    // Only the all-satellites item exists now. fillSatelliteFilter adds the names each time the
    // list drops down.
    m_cbSatName->addItem(QString());
    translateFilterItems();
    m_cbSatName->setToolTip(QStringLiteral("Filter the below displayed services on satellite name"));
    m_cbSatName->setMinimumContentsLength(14);
    m_cbSatName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_ePackage = new QLineEdit(m_panelL);
    m_ePackage->setObjectName(QStringLiteral("ePackage"));
    m_ePackage->setToolTip(QStringLiteral("Enter (part of) packagename to filter below services on"));
    m_ePackage->setClearButtonEnabled(true);
    m_ePackage->setMinimumWidth(90);
    filterRow->addWidget(m_cbTVRadio);
    filterRow->addWidget(m_cbSatName, 1);
    filterRow->addWidget(m_ePackage, 1);
    left->addLayout(filterRow);
    m_lvServ = new ServicesListView(m_panelL);
    m_lvServ->setObjectName(QStringLiteral("lvServ"));
    m_servicesModel = new ServicesModel(m_context, *m_set, *m_servicesView, this);
    // The model shows the rows of m_servicesView, which filters and sorts the set's services.
    m_lvServ->setModel(m_servicesModel);
    m_lvServ->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(m_lvServ, 1);
    auto *leftFooter = new QHBoxLayout;
    leftFooter->addWidget(namedLabel(QStringLiteral("lTotalServices"), QStringLiteral("Total services:"), m_panelL));
    m_lServT = counterLabel(QStringLiteral("_lServT"), m_panelL);
    leftFooter->addWidget(m_lServT);
    leftFooter->addSpacing(12);
    leftFooter->addWidget(
        namedLabel(QStringLiteral("lDisplayedServices"), QStringLiteral("Displayed services:"), m_panelL));
    m_lServD = counterLabel(QStringLiteral("_lServD"), m_panelL);
    leftFooter->addWidget(m_lServD);
    leftFooter->addStretch(1);
    left->addLayout(leftFooter);

    // Details and tree panes.
    m_splitter2 = new QSplitter(Qt::Horizontal, m_splitter1);
    m_splitter2->setObjectName(QStringLiteral("Splitter2"));
    m_splitter2->setHandleWidth(SplitterWidth);
    m_splitter2->setChildrenCollapsible(false);

    m_panelRL = new QFrame(m_splitter2);
    m_panelRL->setObjectName(QStringLiteral("PanelRL"));
    auto *middle = new QVBoxLayout(m_panelRL);
    middle->setContentsMargins(2, 2, 2, 2);
    middle->setSpacing(2);
    m_detailsTitle = titleLabel(QStringLiteral("_lDetails"), QStringLiteral("Details"), m_panelRL);
    m_detailsTitle->setTextFormat(Qt::PlainText);
    middle->addWidget(m_detailsTitle);
    auto *pDetName = new QFrame(m_panelRL);
    pDetName->setObjectName(QStringLiteral("pDetName"));
    pDetName->setAutoFillBackground(true);
    QPalette strip = pDetName->palette();
    strip.setColor(QPalette::Window, QColor(166, 202, 240));
    strip.setColor(QPalette::WindowText, QColor(0, 0, 128));
    pDetName->setPalette(strip);
    auto *stripLayout = new QHBoxLayout(pDetName);
    stripLayout->setContentsMargins(4, 2, 4, 2);
    // A long bouquet name is cut at the strip's end rather than widening the pane.
    m_lDetName = new ElidedLabel(pDetName);
    m_lDetName->setObjectName(QStringLiteral("_lDetName"));
    m_lDetName->setTextFormat(Qt::PlainText);
    m_lDetName->setPalette(strip);
    QFont nameFont = m_lDetName->font();
    nameFont.setBold(true);
    m_lDetName->setFont(nameFont);
    stripLayout->addWidget(m_lDetName);
    middle->addWidget(pDetName);
    m_lvDet = new QTreeView(m_panelRL);
    m_lvDet->setObjectName(QStringLiteral("lvDet"));
    m_lvDet->setRootIsDecorated(false);
    m_lvDet->setItemsExpandable(false);
    m_lvDet->setUniformRowHeights(true);
    m_lvDet->setAllColumnsShowFocus(true);
    m_lvDet->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvDet->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lvDet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvDet->setContextMenuPolicy(Qt::CustomContextMenu);
    m_lvDet->header()->setSectionsMovable(false);
    m_lvDet->header()->setSectionsClickable(true);
    m_lvDet->header()->setMinimumSectionSize(10);
    m_detailsModel = new DetailsModel(m_context, *m_set, this);
    // The sorting helper gets the history and the details model; header clicks reach it through
    // sortEntriesByColumn.
    m_detailsSorting = new DetailsSorting(m_context, *m_history, *m_detailsModel, this);
    m_lvDet->setModel(m_detailsModel);
    // The names take what the list has to spare; Type and Satpos keep their widths.
    m_detailsNames = new FillingColumn(m_lvDet, static_cast<int>(DetailsColumn::Service), this);
    middle->addWidget(m_lvDet, 1);
    auto *middleFooter = new QHBoxLayout;
    middleFooter->addWidget(namedLabel(QStringLiteral("lItemsInList"), QStringLiteral("Items in list:"), m_panelRL));
    m_lDetT = counterLabel(QStringLiteral("_lDetT"), m_panelRL);
    middleFooter->addWidget(m_lDetT);
    middleFooter->addStretch(1);
    middle->addLayout(middleFooter);

    m_panelRR = new QFrame(m_splitter2);
    m_panelRR->setObjectName(QStringLiteral("PanelRR"));
    auto *right = new QVBoxLayout(m_panelRR);
    right->setContentsMargins(2, 2, 2, 2);
    right->setSpacing(2);
    right->addWidget(titleLabel(QStringLiteral("lBouquets"), QStringLiteral("Bouquets"), m_panelRR));
    m_tv = new QTreeView(m_panelRR);
    m_tv->setObjectName(QStringLiteral("tv"));
    m_tv->setHeaderHidden(true);
    m_tv->setIndentation(19);
    m_tv->setUniformRowHeights(true);
    m_tv->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Renaming happens in place: F2 or a click on a selected node opens the editor. The model's
    // renameRequested turns the result into a command on the history.
    m_tv->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tv->setContextMenuPolicy(Qt::CustomContextMenu);
    m_treeModel = new BouquetTreeModel(*m_set, this);
    // Section captions go through the messages, so retranslate() can redraw them.
    m_treeModel->setTranslator([this](const QString &text) { return m_context.msg(text); });
    connect(m_treeModel, &BouquetTreeModel::renameRequested, this, [this](BouquetId bouquet, const QString &caption) {
        BouquetCommands::renameBouquet(m_context, *m_history, bouquet, caption);
    });
    m_tv->setModel(m_treeModel);
    right->addWidget(m_tv, 1);
    auto *rightFooter = new QHBoxLayout;
    rightFooter->addWidget(namedLabel(QStringLiteral("lBouquetsCount"), QStringLiteral("Bouquets:"), m_panelRR));
    m_lBouqT = counterLabel(QStringLiteral("_lBouqT"), m_panelRR);
    rightFooter->addWidget(m_lBouqT);
    rightFooter->addStretch(1);
    right->addLayout(rightFooter);

    // A wider window widens the services and the entries alike; the tree keeps its width.
    m_splitter1->setStretchFactor(0, 1);
    m_splitter1->setStretchFactor(1, 1);
    m_splitter2->setStretchFactor(0, 1);
    m_splitter2->setStretchFactor(1, 0);
    setCentralWidget(panelB);

    // Each view gets its own delegate, parented to that view.
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_lvServ),
             static_cast<QAbstractItemView *>(m_lvDet), static_cast<QAbstractItemView *>(m_tv)})
        view->setItemDelegate(new FullTextDelegate(view));
    // Made last, once all three views and models exist.
    m_lists
        = std::make_unique<MainLists>(*m_set, m_lvServ, m_servicesModel, m_lvDet, m_detailsModel, m_tv, m_treeModel);
}

void FormMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sb"));
    bar->setSizeGripEnabled(true);
    // The panels' widths were laid out for an 8-point font; in a larger one
    // their texts do not fit the default window.
    if (QFont small = bar->font(); small.pointSize() > 8) {
        small.setPointSize(8);
        bar->setFont(small);
    }
    // Panels by index: 0 profile, 1 address and ports, 2 delivery, 3 settings type, 4 parental
    // control, 5 program version.
    for (int panel = 0; panel < 6; ++panel) {
        // The address panel takes what the others leave; in a narrow window
        // it is cut short rather than drawn over its neighbours.
        QLabel *label = panel == 1 ? new ElidedLabel(bar) : new QLabel(bar);
        label->setObjectName(QStringLiteral("_sbPanel%1").arg(panel));
        label->setTextFormat(Qt::PlainText);
        if (panel != 1)
            label->setMinimumWidth(StatusPanelWidths[panel]);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        // Only panel 1 gets a stretch factor, so it takes the space the others leave.
        bar->addPermanentWidget(label, panel == 1 ? 1 : 0);
        m_statusPanels[panel] = label;
    }
    // The version panel is drawn in blue.
    QPalette blue = m_statusPanels[5]->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    m_statusPanels[5]->setPalette(blue);
    setStatusPanel(5, QStringLiteral("Kestrow ") + QStringLiteral(KESTROW_VERSION));
    // Panel 3 is sized through setStatusPanel for "Settings-type 3" and then emptied. The minimum
    // width stays, so the bar does not shift when a set is loaded.
    setStatusPanel(3, QStringLiteral("Settings-type 3"));
    m_statusPanels[3]->clear();

    m_statusPanels[1]->setToolTip(
        m_context.msg(QStringLiteral("This field shows the IP settings of the currently active profile.")));
    m_statusPanels[2]->setToolTip(PlainText::toolTip(m_context.msg(QStringLiteral(
        "This field shows the receiver type (Satellite/Cable) for the not-multiple-receiver Dreambox models"))));
    m_statusPanels[3]->setToolTip(PlainText::toolTip(m_context.msg(QStringLiteral(
        "This field shows the version type of the currently loaded settings.~You can switch between versions "
        "in the \"Tools\" menu (normally not needed)."))));
    m_statusPanels[4]->setToolTip(PlainText::toolTip(m_context.msg(QStringLiteral(
        "This field shows the choosen type of parental control: Blacklist or Whitelist.~You can choose the type to be "
        "used on your Dreambox (only with newer Dreamboxes that use settings-type 3!).~~When using Blacklist: all "
        "locked "
        "services are shown in red,~with Whitelist all allowed services are shown in green."))));
    m_statusPanels[5]->setToolTip(QStringLiteral("Kestrow, the settings editor for Enigma receivers"));
    // A message shows where the profile panels are, which come back after it.
    connect(bar, &QStatusBar::messageChanged, this, [this](const QString &message) {
        // showStatusMessage hides panels 0 and 1. When the message times out or is cleared, the
        // empty text brings them back.
        if (message.isEmpty()) {
            m_statusPanels[0]->show();
            m_statusPanels[1]->show();
        }
    });
}

void FormMain::showStatusMessage(const QString &text)
{
    // The two profile panels are hidden to give the message room; the message lasts
    // StatusMessageTime, 15 seconds.
    m_statusPanels[0]->hide();
    m_statusPanels[1]->hide();
    statusBar()->showMessage(text, StatusMessageTime);
}

void FormMain::connectCommands()
{
    MainActions &a = *m_actions;
    const WindowActions &items = a.items();
    // carryOut ties an action to a slot and, where a fourth argument is given, to the condition
    // that enables it.
    a.carryOut(items.menu.open, this, &FormMain::openSet);
    a.carryOut(items.menu.save, this, &FormMain::saveSet);
    a.carryOut(items.menu.saveAs, this, &FormMain::saveSetAs);
    a.carryOut(items.menu.switchVersion, this, &FormMain::switchVersion);
    a.carryOut(items.menu.exit, this, &FormMain::close);
    a.carryOut(items.menu.search, this, [this] { searchServices(false); });
    a.carryOut(items.menu.repeatSearch, this, [this] { searchServices(true); });
    a.carryOut(items.menu.options, this, &FormMain::showOptions);
    a.carryOut(items.menu.ftp, this, &FormMain::showFtp);
    a.carryOut(items.menu.fastFtpDownload, this, &FormMain::fastFtpDownload);
    a.carryOut(items.menu.fastFtpUpload, this, &FormMain::fastFtpUpload);
    a.carryOut(items.menu.log, this, &FormMain::showLog);
    a.carryOut(items.menu.files, this, &FormMain::showFiles);
    // The tree's commands act on the one node selected, the section commands on its section.
    const auto treeCommands = [this] { return m_lists->treeCommandsApply(); };
    const auto bouquetNode
        = [this, treeCommands] { return treeCommands() && BouquetTreeModel::isBouquet(m_lists->selectedTreeNode()); };
    // This action does nothing by itself; only its enabled state is managed here.
    a.carryOut(
        items.tree.showServices, this, [] {}, bouquetNode);
    a.carryOut(items.tree.rename, this, &FormMain::renameBouquet, bouquetNode);
    // Insert needs any valid selected node: a section or a bouquet.
    a.carryOut(items.tree.insert, this, &FormMain::insertBouquet,
        [this, treeCommands] { return treeCommands() && m_lists->selectedTreeNode().isValid(); });
    // Sort is enabled only in the TV and Radio sections, so on a provider bouquet it stays
    // disabled.
    a.carryOut(items.tree.sort, this, &FormMain::sortSection, [this, treeCommands] {
        const std::optional<Section> section = m_treeModel->sectionOf(m_lists->selectedTreeNode());
        return treeCommands() && (section == Section::Tv || section == Section::Radio);
    });
    a.carryOut(
        items.tree.removeEntriesWithoutService, this,
        [this] { BouquetDeletion::removeEntriesWithoutService(m_context, *m_history); }, treeCommands);
    a.carryOut(items.tree.collapseAll, this, &FormMain::collapseTree, treeCommands);
    a.carryOut(items.tree.expandAll, this, &FormMain::expandTree, treeCommands);
    // Not while a caption is edited: the key then belongs to the editor.
    MainActions::bindKeys(items.tree.insert, m_tv, {QKeySequence(Qt::Key_Insert)}, Qt::WidgetShortcut);
    // A sub-bouquet on show is read-only.
    a.carryOut(items.details.sort, this, &FormMain::sortEntries,
        [this] { return !m_set->shownSubBouquet() && m_detailsModel->rowCount() > 1; });
    // Each helper adds its own commands to the actions and is parented to the window. Pointers are
    // kept only for the helpers the window calls again later.
    m_deleteActions = new DeleteActions(a, *m_lists, *m_servicesView, m_context, *m_history, m_settings, this);
    new FlagActions(a, *m_lists, *m_servicesView, m_context, *m_history, m_settings, this);
    new ListActions(a, m_context, *m_history, m_settings, this);
    new CompareActions(a, m_context, *m_history, m_settings, *this);
    new SatellitesActions(a, m_context, *m_history, m_settings, this);
    new HelpActions(a, m_context, m_settings, this);
    new GenerationActions(a, *m_lists, *m_servicesView, m_context, *m_history, m_settings, this);
    m_serviceDialogs = new ServiceDialogs(a, *m_lists, *m_servicesView, m_context, *m_history, m_settings, this);
    m_clipboardActions = new ClipboardActions(a, *m_lists, m_context, *m_history, m_settings, this);
    new MarkerActions(a, *m_lists, m_context, *m_history, m_settings, this);
    m_zapActions = new ZapActions(a, *m_lists, *m_servicesView, m_context, m_settings, *this);
    m_versionActions = new VersionActions(m_context, m_settings, this);
    a.carryOut(items.menu.checkForNewVersion, this, [this] { m_versionActions->check(VersionActions::Kind::Manual); });
    a.carryOut(items.logo.readVersionNotes, m_versionActions, &VersionActions::readVersionNotes);
    // Whatever EditReport reports after an edit goes to the status bar.
    connect(new EditReport(m_context, *m_history, this), &EditReport::reported, this, &FormMain::showStatusMessage);

    // The title marks unsaved changes the desktop's way ("[*]" shows as "*").
    connect(m_set.get(), &FileSet::fileSetStateChanged, this, [this](FileSet::State state) {
        m_actions->applyFileSetState(state);
        setWindowModified(state == FileSet::State::Changed);
        // A save may have put the set in another folder.
        showSetTitle();
    });
    // The actions follow the selections of the three lists to update their enabled states.
    m_actions->follow(*m_lists);
    connect(m_set.get(), &FileSet::deliveryChanged, this, &FormMain::showDelivery);
    connect(m_set.get(), &FileSet::settingsTypeChanged, this, &FormMain::showSettingsType);
    connect(m_set.get(), &FileSet::parentalControlChanged, this, &FormMain::showParentalControl);
    connect(m_set.get(), &FileSet::setReplaced, this, &FormMain::showSetTitle);
    connect(m_set.get(), &FileSet::servicesReset, this, &FormMain::onServicesReset);
    connect(m_set.get(), &FileSet::servicesInserted, this, &FormMain::updateCounters);
    connect(m_set.get(), &FileSet::servicesRemoved, this, &FormMain::updateCounters);
    connect(m_set.get(), &FileSet::servicesChanged, this, &FormMain::updateCounters);
    connect(m_set.get(), &FileSet::shownBouquetChanged, this, &FormMain::onShownBouquetChanged);
    // The name over the entries follows a rename of the bouquet on show.
    connect(m_set.get(), &FileSet::bouquetRenamed, this, [this](BouquetId bouquet) {
        if (m_set->shownBouquet() == bouquet)
            onShownBouquetChanged();
    });
    // The name strip's hint tells a scanned provider bouquet from one the program numbered.
    connect(m_set.get(), &FileSet::bouquetRenumbered, this, &FormMain::onShownBouquetChanged);
    connect(m_set.get(), &FileSet::treeChanged, this, &FormMain::updateCounters);
    connect(m_set.get(), &FileSet::bouquetAdded, this, &FormMain::updateCounters);
    connect(m_set.get(), &FileSet::bouquetRemoved, this, &FormMain::updateCounters);
    connect(m_set.get(), &FileSet::entriesInserted, this, &FormMain::updateCounters);
    connect(m_set.get(), &FileSet::entriesRemoved, this, &FormMain::updateCounters);
    // After a model reset the tree is expanded again, the remembered sections are collapsed, and
    // the selection is resynced.
    connect(m_treeModel, &QAbstractItemModel::modelReset, this, &FormMain::onTreeReset);
    connect(m_tv->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { showTreeBouquet(current); });
    connect(m_lvDet, &QAbstractItemView::doubleClicked, this, &FormMain::showEntrySubBouquet);
    // Only sections are remembered as collapsed, so a tree reset can restore them; a bouquet's
    // expansion is not remembered.
    connect(m_tv, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (BouquetTreeModel::isSection(index))
            m_collapsedSections.insert(*m_treeModel->sectionOf(index));
    });
    connect(m_tv, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (BouquetTreeModel::isSection(index))
            m_collapsedSections.remove(*m_treeModel->sectionOf(index));
    });

    // All three filter inputs funnel into applyServiceFilter. m_filterBusy silences it while the
    // code itself changes them.
    connect(m_cbTVRadio, &QComboBox::currentIndexChanged, this, [this] { applyServiceFilter(); });
    connect(m_cbSatName, &QComboBox::currentIndexChanged, this, [this] { applyServiceFilter(); });
    connect(m_ePackage, &QLineEdit::textChanged, this, [this] { applyServiceFilter(); });
    // The cast holds because buildLayout made m_cbSatName as a SatelliteComboBox.
    connect(static_cast<SatelliteComboBox *>(m_cbSatName), &SatelliteComboBox::aboutToDropDown, this,
        &FormMain::fillSatelliteFilter);
    connect(m_lvServ->header(), &QHeaderView::sectionClicked, this, &FormMain::sortServicesByColumn);
    connect(m_lvServ, &ServicesListView::typedSearch, this, &FormMain::findTypedService);
    connect(m_lvDet->header(), &QHeaderView::sectionClicked, this, &FormMain::sortEntriesByColumn);

    connect(m_tv, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The node under the pointer becomes the selected one.
        const QModelIndex index = m_tv->indexAt(pos);
        // A right-click on an unselected node selects it first, so the menu's conditions see that
        // node. A click on empty space keeps the current selection.
        if (index.isValid() && !m_tv->selectionModel()->isSelected(index))
            m_tv->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_actions->puTV()->popup(m_tv->viewport()->mapToGlobal(pos));
    });
    connect(m_lvDet, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { m_actions->puDet()->popup(m_lvDet->viewport()->mapToGlobal(pos)); });
    connect(m_lvServ, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The services menu items are renamed from the selected service before the menu shows.
        prepareServicesPopup();
        m_actions->puServices()->popup(m_lvServ->viewport()->mapToGlobal(pos));
    });
}

void FormMain::readWindowState()
{
    const int height = layoutValue(m_settings, FormName + QLatin1String(".Height"), DefaultHeight);
    const int width = layoutValue(m_settings, FormName + QLatin1String(".Width"), DefaultWidth);
    // Floors of 300 by 200 keep a damaged stored size from giving an unusable window.
    resize(std::max(width, 300), std::max(height, 200));
    // The position is restored after the size, so it can be fitted with the size known.
    FormPosition::restore(*this, m_settings, FormName);

    // Floors of 50, 30 and 30 pixels keep each pane visible.
    const int panelL = std::max(layoutValue(m_settings, QStringLiteral("PanelL.Width"), DefaultPanelL), 50);
    const int panelRR = std::max(layoutValue(m_settings, QStringLiteral("PanelRR.Width"), DefaultPanelRR), 30);
    const int panelRL = std::max(layoutValue(m_settings, QStringLiteral("PanelRL.Width"), DefaultPanelRL), 30);
    // The panes get exactly their stored widths when the window is as wide
    // as when they were stored; what differs goes to the services and the
    // entries.
    m_splitter1->setSizes({panelL, panelRL + SplitterWidth + panelRR});
    m_splitter2->setSizes({panelRL, panelRR});

    // Column widths: the design width, wider where this font needs it for the caption.
    QHeaderView *servicesHeader = m_lvServ->header();
    const QFontMetrics servicesMetrics = servicesHeader->fontMetrics();
    for (int column = 0; column < ServiceColumns::Count; ++column) {
        const auto shown = static_cast<ServiceColumn>(column);
        // Example: a caption 120 pixels wide in this font gives 120 + 14 = 134, larger than a
        // design width of 100. A stored width overrides both.
        const int design = std::max(ServiceColumns::width(shown),
            servicesMetrics.horizontalAdvance(m_context.msg(ServiceColumns::caption(shown))) + 14);
        m_lvServ->setColumnWidth(
            column, layoutValue(m_settings, QStringLiteral("lvServ.%1.Width").arg(column), design));
    }
    QHeaderView *detHeader = m_lvDet->header();
    const QFontMetrics detMetrics = detHeader->fontMetrics();
    int widths[3] = {};
    for (int column = 0; column < 3; ++column) {
        // The entry columns take the caption width plus 10, at least their default width.
        widths[column] = std::max(DetailsColumnWidths[column],
            detMetrics.horizontalAdvance(m_detailsModel->headerData(column, Qt::Horizontal).toString()) + 10);
    }
    for (int column = 0; column < 3; ++column) {
        // DetailsColumnMinimum is applied to the stored and the computed widths alike, so a stored
        // 5 becomes 10 or 25.
        m_lvDet->setColumnWidth(column,
            std::max(DetailsColumnMinimum[column],
                layoutValue(m_settings, QStringLiteral("lvDet.%1.Width").arg(column), widths[column])));
    }
}

void FormMain::writeWindowState()
{
    const QRect frame = geometry();
    // The position is taken from pos(), the frame's top-left, while width and height are those of
    // the window inside its frame, matching how readWindowState resizes.
    m_settings.setValue(FormName + QLatin1String(".Top"), pos().y());
    m_settings.setValue(FormName + QLatin1String(".Left"), pos().x());
    m_settings.setValue(FormName + QLatin1String(".Width"), frame.width());
    m_settings.setValue(FormName + QLatin1String(".Height"), frame.height());
    const QList<int> outer = m_splitter1->sizes();
    const QList<int> inner = m_splitter2->sizes();
    // The right panes' widths come from the inner splitter; the outer splitter's second size is
    // not stored, because it follows from them.
    m_settings.setValue(QStringLiteral("PanelRR.Width"), inner.value(1));
    m_settings.setValue(QStringLiteral("PanelRL.Width"), inner.value(0));
    m_settings.setValue(QStringLiteral("PanelL.Width"), outer.value(0));
    for (int column = 0; column < ServiceColumns::Count; ++column) {
        // Hidden detail columns keep the width they had when shown.
        const int width = m_lvServ->isColumnHidden(column) ? m_lvServ->header()->sectionSize(column)
                                                           : m_lvServ->columnWidth(column);
        // A width of zero is skipped, not stored.
        if (width > 0)
            m_settings.setValue(QStringLiteral("lvServ.%1.Width").arg(column), width);
    }
    for (int column = 0; column < 3; ++column) {
        // The names keep the width of their own, not what a wide window gave them.
        const int width = column == static_cast<int>(DetailsColumn::Service) ? m_detailsNames->width()
                                                                             : m_lvDet->columnWidth(column);
        m_settings.setValue(QStringLiteral("lvDet.%1.Width").arg(column), width);
    }
    // The type filter's index is stored only when the option to keep it is on.
    if (m_saveTvRadio)
        m_settings.setValue(SettingKey::TvAndRadioServicesSelection, m_cbTVRadio->currentIndex());
}

void FormMain::applyColours(int display, int splitter)
{
    // The stored values are turned into colours by ListColours::fromStored.
    const QColor background = ListColours::fromStored(display);
    // The toolbar's style paints over its palette; a style sheet it follows.
    m_toolBar->setStyleSheet(
        QStringLiteral("QToolBar#ToolBar1 { background-color: %1; border: none; }").arg(background.name()));
    for (QWidget *panel : {static_cast<QWidget *>(m_toolBar), static_cast<QWidget *>(m_panelL),
             static_cast<QWidget *>(m_panelRL), static_cast<QWidget *>(m_panelRR)}) {
        // The toolbar and the three panes fill their background from the palette, in the chosen
        // colour.
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, background);
        panel->setPalette(palette);
    }
    const QString handle
        = QStringLiteral("QSplitter::handle { background-color: %1; }").arg(ListColours::fromStored(splitter).name());
    // Only the outer splitter gets the sheet; style sheets cascade to child widgets, and the inner
    // splitter is its child.
    m_splitter1->setStyleSheet(handle);
}

void FormMain::readOptions()
{
    applyOptions();
    // m_filterBusy keeps these resets from running applyServiceFilter once per control.
    m_filterBusy = true;
    if (m_saveTvRadio) {
        // The clamp keeps the index within the five items; a stored 7 becomes 4, "data".
        m_cbTVRadio->setCurrentIndex(std::clamp(m_settings.intValue(SettingKey::TvAndRadioServicesSelection), 0, 4));
    } else {
        m_cbTVRadio->setCurrentIndex(0);
        // With the option off, the stored choice is also reset to 0.
        m_settings.setValue(SettingKey::TvAndRadioServicesSelection, 0);
    }
    m_cbSatName->setCurrentIndex(0);
    m_ePackage->clear();
    m_filterBusy = false;
    // A new option set drops the remembered entry sort.
    m_detailsModel->forgetSort();
}

void FormMain::applyOptions()
{
    // Called at start, after the options are saved and after a profile switch. It copies the
    // options into the window's fields, the context and the set.
    m_showServiceDetails = m_settings.boolValue(SettingKey::ShowServiceDetails);
    m_sortUseServicename = m_settings.boolValue(SettingKey::SortUseServicename);
    m_showDetailsHint = m_settings.boolValue(SettingKey::ShowDetailsHint);
    m_confirmBeforeSort = m_settings.boolValue(SettingKey::ConfirmBeforeSort);
    m_saveTvRadio = m_settings.boolValue(SettingKey::SaveTvAndRadioCheckbox);
    m_servicesModel->setShowDetailsHint(m_showDetailsHint);
    m_detailsModel->setShowDetailsHint(m_showDetailsHint);

    // The context's program options are read by code that gets only the context, not the settings.
    m_context.changeOptions([&](ProgramOptions &options) {
        options.allowDuplicates = m_settings.boolValue(SettingKey::AllowDuplicates);
        options.showResultMessages = m_settings.boolValue(SettingKey::ShowResultMessages);
        options.acceptServicesVersion4 = m_settings.boolValue(SettingKey::AcceptServicesVersion4);
        options.servicesPath = m_settings.stringValue(SettingKey::PathServices);
        options.userBouquetsPath = m_settings.stringValue(SettingKey::PathUserBouquets);
    });
    m_set->setTypeLists(
        m_settings.stringListValue(SettingKey::TVTypes), m_settings.stringListValue(SettingKey::RDTypes));
    showServiceDetailColumns();

    // Both quick FTP buttons follow a single option.
    m_actions->items().toolBar.fastFtpDownload->setVisible(m_settings.boolValue(SettingKey::QuickFtpEnabled));
    m_actions->items().toolBar.fastFtpUpload->setVisible(m_settings.boolValue(SettingKey::QuickFtpEnabled));
    applyColours(m_settings.intValue(SettingKey::MainDisplayColor), m_settings.intValue(SettingKey::MainSplitterColor));
    showProfilePanels();
    m_zapActions->applyOptions();
}

// Made on first use, together with its connection tester. The connections are made only then, so
// each signal is connected once.
FormOptions &FormMain::formOptions()
{
    if (!m_formOptions) {
        m_connectionTester = new ReceiverConnectionTester(this);
        m_formOptions = new FormOptions(m_context, m_settings, *m_set, *m_connectionTester, this);
        connect(m_formOptions, &FormOptions::saved, this, &FormMain::applyOptions);
        connect(m_formOptions, &FormOptions::coloursChanged, this, &FormMain::applyColours);
        connect(m_formOptions, &FormOptions::listWidthsResetRequested, this, &FormMain::resetListWidths);
    }
    return *m_formOptions;
}

void FormMain::showOptions()
{
    formOptions().showOptions();
}

FormFtp &FormMain::formFtp()
{
    // Made on first use and kept as a child of the window. The quick FTP commands use the same
    // instance, unseen.
    if (!m_formFtp)
        m_formFtp = new FormFtp(*this, m_settings, this);
    return *m_formFtp;
}

void FormMain::showFtp()
{
    formFtp().showDialog();
}

void FormMain::fastFtpDownload()
{
    // One transfer at a time: the toolbar waits for this one.
    m_toolBar->setEnabled(false);
    formFtp().quickReceive();
    m_toolBar->setEnabled(true);
}

void FormMain::fastFtpUpload()
{
    m_toolBar->setEnabled(false);
    formFtp().quickSend();
    m_toolBar->setEnabled(true);
}

bool FormMain::switchActiveProfile(const QString &profileName)
{
    // An unknown name leaves the active profile and the applied options as they were.
    if (!m_settings.activateProfile(profileName))
        return false;
    applyOptions();
    return true;
}

void FormMain::resetListWidths()
{
    m_splitter1->setSizes({DefaultPanelL, DefaultPanelRL + SplitterWidth + DefaultPanelRR});
    m_splitter2->setSizes({DefaultPanelRL, DefaultPanelRR});
    // With the detail columns hidden, only the basic columns are reset; the hidden ones keep their
    // widths.
    const int columns = m_showServiceDetails ? ServiceColumns::Count : ServiceColumns::BasicCount;
    for (int column = 0; column < columns; ++column)
        m_lvServ->setColumnWidth(column, ServiceColumnDefaultWidths[column]);
    // The filling name column gets its own width set as well, or the next save would store its old
    // one.
    m_detailsNames->setWidth(DetailsColumnWidths[0]);
    for (int column = 0; column < 3; ++column)
        m_lvDet->setColumnWidth(column, DetailsColumnWidths[column]);
}

void FormMain::showProfilePanels()
{
    const ConnectionProfile profile = m_settings.activeProfile();
    // An empty profile name is shown as "(none)" in the panel; the tooltip uses the name as it is.
    const QString name = profile.name.isEmpty() ? QStringLiteral("(none)") : profile.name;
    setStatusPanel(0, m_context.msg(QStringLiteral("Profile:")) + QLatin1Char(' ') + name);
    m_statusPanels[0]->setToolTip(PlainText::toolTip(
        m_context.msg(QStringLiteral("The currently active profile is \"%\".~You can define profiles "
                                     "and switch between them on the options panel."),
            {profile.name})));
    setStatusPanel(1,
        m_context.msg(QStringLiteral("IP Address: ")) + profile.address + QStringLiteral(" / ")
            + m_context.msg(QStringLiteral("FTP Port: ")) + profile.ftpPort + QStringLiteral(" / ")
            + m_context.msg(QStringLiteral("HTTP Port: ")) + profile.httpPort);
}

void FormMain::showDelivery()
{
    QString text;
    // Cable wins. Only a satellite set of version 2 shows "Satellite". Any other combination, such
    // as a satellite set of version 3, leaves the panel empty.
    if (m_set->delivery() == FileSet::Delivery::Cable)
        text = m_context.msg(QStringLiteral("Cable"));
    else if (m_set->info().version == 2)
        text = m_context.msg(QStringLiteral("Satellite"));
    setStatusPanel(2, text);
}

void FormMain::showSettingsType()
{
    // A set given a settings type shows the blacklist until its
    // parental-control file is read (showParentalControl).
    setStatusPanel(4, QStringLiteral("Parental control: Blacklist"));
    // The version number is appended to the translated words.
    setStatusPanel(3, m_context.msg(QStringLiteral("Settings-type ")) + QString::number(m_set->info().version));
}

void FormMain::showParentalControl()
{
    setStatusPanel(4,
        m_context.msg(m_set->info().blacklistMode ? QStringLiteral("Parental control: Blacklist")
                                                  : QStringLiteral("Parental control: Whitelist")));
}

void FormMain::showSetTitle()
{
    const QString &directory = m_set->info().directory;
    // Without a directory the title is left as it was. "[*]" is where Qt shows the modified mark.
    if (!directory.isEmpty())
        setWindowTitle(
            QStringLiteral("Varnell's Kestrow 3 - ") + QDir::toNativeSeparators(directory) + QStringLiteral("[*]"));
}

void FormMain::setStatusPanel(int panel, const QString &text)
{
    // Panel numbers outside 0 to 5 are ignored.
    if (panel < 0 || panel >= 6)
        return;
    QLabel *label = m_statusPanels[panel];
    label->setText(text);
    // Panel 1 takes the rest of the bar; the others grow to show their text whole.
    if (panel != 1)
        label->setMinimumWidth(std::max(StatusPanelWidths[panel], label->fontMetrics().horizontalAdvance(text) + 10));
}

void FormMain::autoloadLastSet()
{
    // Runs only when the option is on and a last directory is known.
    if (m_settings.boolValue(SettingKey::AutoloadAtStart)) {
        const QString last = m_settings.stringValue(SettingKey::LastUsedDirectory);
        if (!last.isEmpty())
            openDirectory(last);
    }
}

// ---- File commands --------------------------------------------------------

bool FormMain::openSet()
{
    // opened() does the shared follow-up whether the open succeeded or not.
    return opened(FileSetLoader::openChosen(m_context, *m_set, m_settings));
}

bool FormMain::opened(bool opened)
{
#ifdef __GLIBC__
    // The readers' files and tables are gone once the set is in; the pages
    // they leave free inside the heap go back to the system rather than
    // staying with the window for as long as it runs (about 2 MB for a set
    // of 100,000 services).
    malloc_trim(0);
#endif
    // The type filter is set from the stored choice after the load's own reset has put it back to
    // 0.
    if (opened && m_saveTvRadio) {
        // The type filter chosen in an earlier run comes back with the set.
        m_cbTVRadio->setCurrentIndex(std::clamp(m_settings.intValue(SettingKey::TvAndRadioServicesSelection), 0, 4));
        applyServiceFilter();
    }
    // Only a successful open enters the recent list and may offer the profile it was received
    // with. The counters are updated either way.
    if (opened) {
        rememberSet();
        offerReceivingProfile();
    }
    updateCounters();
    return opened;
}

void FormMain::offerReceivingProfile()
{
    const QString origin = ReceivedSets(m_settings).profileOf(m_set->info().directory);
    const QString active = m_settings.activeProfile().name;
    // No stored origin, or an origin equal to the active name ignoring case ("Home" and "home"),
    // asks nothing.
    if (origin.isEmpty() || origin.compare(active, Qt::CaseInsensitive) == 0)
        return;
    bool known = false;
    // The loop stops at the first profile whose name matches; an origin whose profile no longer
    // exists asks nothing.
    for (int index = 0; index < m_settings.profileCount() && !known; ++index)
        known = m_settings.profile(index).name.compare(origin, Qt::CaseInsensitive) == 0;
    if (!known)
        return;
    if (m_context.ui().confirm(m_context.msg(
            QStringLiteral(
                "This set was received from \"%\", but the active profile is \"%\".~Make \"%\" the active profile?"),
            {origin, active, origin}))
        != Ui::Answer::Yes)
        return;
    // The log line is written only when the switch succeeded.
    if (switchActiveProfile(origin))
        m_context.writeLog(
            LogSeverity::Info, m_context.msg(QStringLiteral("Profile \"%\" is now the active one."), {origin}));
}

bool FormMain::openDirectory(const QString &directory)
{
    return opened(FileSetLoader::open(m_context, *m_set, m_settings, directory));
}

bool FormMain::openSetDirectory(const QString &directory)
{
    // Unlike openDirectory, this checks that the folder exists and drops a missing one from the
    // recent list, which is then rebuilt.
    if (!QFileInfo(directory).isDir()) {
        m_context.ui().error(
            m_context.msg(QStringLiteral("Directory \"%\" does not exist."), {QDir::toNativeSeparators(directory)}));
        m_recentSets.remove(directory);
        fillRecentSets();
        return false;
    }
    return openDirectory(directory);
}

void FormMain::rememberSet()
{
    // The directory is the one the set holds after opening or Save As.
    m_recentSets.add(m_set->info().directory);
    fillRecentSets();
}

void FormMain::fillRecentSets()
{
    QMenu *menu = m_actions->recentSetsMenu();
    // The item that was chosen may be the one still sending its signal.
    for (QAction *old : menu->actions()) {
        // deleteLater rather than delete: the action that triggered this rebuild may still be
        // delivering its signal.
        menu->removeAction(old);
        old->deleteLater();
    }
    const QStringList directories = m_recentSets.directories();
    for (int index = 0; index < directories.size(); ++index) {
        const QString directory = directories.at(index);
        // Items are numbered from 1 as accelerators, for example "&1  C:\sets\a". The path goes
        // through MainActions::menuText.
        QAction *item = menu->addAction(
            QStringLiteral("&%1  %2").arg(index + 1).arg(MainActions::menuText(QDir::toNativeSeparators(directory))));
        // The directory is captured by value, because the list it came from is rebuilt later.
        connect(item, &QAction::triggered, this, [this, directory] { openSetDirectory(directory); });
    }
    // An empty list disables the whole submenu.
    menu->setEnabled(!directories.isEmpty());
}

void FormMain::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a drop that would open something is accepted, so the cursor shows a refusal otherwise.
    if (!droppedDirectory(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void FormMain::dropEvent(QDropEvent *event)
{
    const QString directory = droppedDirectory(event->mimeData());
    if (directory.isEmpty())
        return;
    event->acceptProposedAction();
    // The program the folder came from gets its drop finished before any
    // question about unsaved changes is asked.
    QTimer::singleShot(0, this, [this, directory] { openSetDirectory(directory); });
}

bool FormMain::saveSet()
{
    return FileSetSaver::Save(m_context, *m_set, m_settings);
}

bool FormMain::mayReplaceSet()
{
    // Asks about unsaved changes before a set is replaced; the FTP dialog calls this before
    // receiving.
    return FileSetLoader::mayReplace(m_context, *m_set, m_settings);
}

bool FormMain::openReceivedSet(const QString &directory)
{
    // Opens a directory filled by a transfer or picked in the files dialog, then runs the same
    // follow-up as an open.
    return opened(FileSetLoader::openDirectory(m_context, *m_set, m_settings, directory));
}

bool FormMain::saveSetAs()
{
    const bool saved = FileSetSaver::SaveAs(m_context, *m_set, m_settings);
    // Only a successful Save As enters the new directory in the recent list.
    if (saved)
        rememberSet();
    return saved;
}

void FormMain::switchVersion()
{
    FileSetSaver::SwitchVersion(m_context, *m_set);
}

void FormMain::showLog()
{
    // The log form is made once and kept.
    if (!m_formLog)
        m_formLog = new FormLog(m_context, *m_set, m_settings, this);
    m_formLog->showLog();
}

void FormMain::showFiles()
{
    // Made on the stack for each use; a directory it opens goes through openReceivedSet.
    FormFiles form(
        m_context, *m_set, m_settings, [this](const QString &directory) { return openReceivedSet(directory); }, this);
    form.showFiles();
}

void FormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show schedules the fitting; later shows leave the position alone.
    if (m_shownBefore)
        return;
    m_shownBefore = true;
    // Only a shown window knows its frame; the frame must fit on the screen too.
    QTimer::singleShot(0, this, &FormMain::fitFrameOntoScreen);
}

void FormMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // A window manager frames the window after it is shown and tells the
    // frame's size later still: the title bar and the borders it adds must
    // fit on the screen as well. The user's own moves leave the frame as it is.
    if (m_shownBefore && frameMargins() != m_fittedFrame)
        fitFrameOntoScreen();
}

void FormMain::fitFrameOntoScreen()
{
    // The margins are recorded, so moves with the same frame skip the fitting.
    m_fittedFrame = frameMargins();
    FormPosition::fitOntoScreen(*this);
}

QMargins FormMain::frameMargins() const
{
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    // Example: a frame at (100, 70) around a window at (108, 100) gives margins of 8 on the left
    // and 30 at the top.
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
        frame.bottom() - inner.bottom()};
}

void FormMain::closeEvent(QCloseEvent *event)
{
    // The layout is kept even when the user stays.
    writeWindowState();
    // Only unsaved changes lead to a question; otherwise the window closes at once.
    if (m_set->hasUnsavedChanges()) {
        const Ui::Answer answer = m_context.ui().confirmWithCancel(m_context.msg(
            QStringLiteral("You made changes that are not yet saved!~~Do you want to save them before quiting?~"
                           "(Choosing \"No\" means any changes you made, will be lost)")));
        // Leaving after a failed save would lose the changes the user wanted kept.
        if (answer == Ui::Answer::Cancel || (answer == Ui::Answer::Yes && !saveSet())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

// ---- Services list --------------------------------------------------------

void FormMain::onServicesReset()
{
    // Opening a set brings the filters back to their first items.
    m_filterBusy = true;
    // m_filterBusy keeps these three changes from each running applyServiceFilter; the view's
    // filter is then set once, directly.
    m_cbTVRadio->setCurrentIndex(0);
    m_cbSatName->setCurrentIndex(0);
    m_ePackage->clear();
    m_filterBusy = false;
    m_servicesView->setFilter(ServiceTypeFilter::All, {}, {});
    // A new set opens with every section expanded.
    m_collapsedSections.clear();
    updateCounters();
}

void FormMain::restoreServiceSelection(ServiceId serviceId)
{
    // A none id, or a service the new filter hides (row -1), leaves nothing selected.
    if (serviceId.isNone())
        return;
    const int row = m_servicesView->rowOfService(serviceId);
    if (row >= 0)
        m_lists->selectServiceRow(row);
}

void FormMain::applyServiceFilter()
{
    if (m_filterBusy)
        return;
    // The selected service is remembered by id before the rows change, and the selection is
    // cleared so it cannot point at a row that moved.
    const ServiceId remembered = m_lists->selectedServiceId();
    m_lvServ->selectionModel()->clearSelection();
    // Index 0 is the all-satellites item and filters nothing.
    const QString satellite = m_cbSatName->currentIndex() > 0 ? m_cbSatName->currentText() : QString();
    // Package text of blanks only, such as "   ", is emptied. m_filterBusy stops the clear from
    // coming back here through textChanged.
    if (m_ePackage->text().trimmed().isEmpty() && !m_ePackage->text().isEmpty()) {
        m_filterBusy = true;
        m_ePackage->clear();
        m_filterBusy = false;
    }
    m_servicesView->setFilter(serviceTypeFilterAt(m_cbTVRadio->currentIndex()), satellite, m_ePackage->text());
    restoreServiceSelection(remembered);
    updateCounters();
    // The type choice is stored on every filter change; whether it is used at the next start
    // depends on the keep option.
    m_settings.setValue(SettingKey::TvAndRadioServicesSelection, m_cbTVRadio->currentIndex());
}

void FormMain::fillSatelliteFilter()
{
    // The chosen satellite is remembered by name, because the item indices change when the list is
    // rebuilt.
    const QString current = m_cbSatName->currentIndex() > 0 ? m_cbSatName->currentText() : QString();
    m_filterBusy = true;
    while (m_cbSatName->count() > 1)
        m_cbSatName->removeItem(1);
    m_cbSatName->addItems(m_servicesView->satelliteNames());
    const int index = current.isEmpty() ? 0 : m_cbSatName->findText(current);
    // A name that is no longer there gives -1 from findText, which falls back to item 0.
    m_cbSatName->setCurrentIndex(std::max(index, 0));
    m_filterBusy = false;
    // A satellite that is gone takes the filter with it.
    if (!current.isEmpty() && index < 0)
        applyServiceFilter();
}

void FormMain::sortServicesByColumn(int column)
{
    const ServiceId remembered = m_lists->selectedServiceId();
    m_lvServ->selectionModel()->clearSelection();
    // The sort's tie rule follows the SortUseServicename option.
    m_servicesView->sortByColumn(static_cast<ServiceColumn>(column), m_sortUseServicename);
    restoreServiceSelection(remembered);
}

void FormMain::searchServices(bool repeat)
{
    const int row = m_servicesView->search(repeat, m_lists->selectedServiceRow(), m_showServiceDetails);
    // A cancelled search changes nothing. A search with no hit (-1) clears the selection.
    if (row == ServicesView::SearchCancelled)
        return;
    m_lvServ->selectionModel()->clearSelection();
    if (row >= 0)
        m_lists->selectServiceRow(row);
}

void FormMain::findTypedService(const QString &text)
{
    // Typing jumps to the first service whose name starts with the text; no hit leaves the
    // selection as it was.
    const int row = m_servicesView->findByNameStart(text);
    if (row >= 0)
        m_lists->selectServiceRow(row);
}

void FormMain::showServiceDetailColumns()
{
    // The columns from BasicCount on are the detail columns, hidden together.
    for (int column = ServiceColumns::BasicCount; column < ServiceColumns::Count; ++column)
        m_lvServ->setColumnHidden(column, !m_showServiceDetails);
}

// ---- Tree and details -----------------------------------------------------

void FormMain::onShownBouquetChanged()
{
    const std::optional<BouquetId> shown = m_set->shownBouquet();
    // A sub-bouquet can be on show with no bouquet, so both are tested before the name is shown.
    const bool anyShown = shown || m_set->shownSubBouquet();
    m_lDetName->setText(anyShown ? m_set->shownBouquetName() : QStringLiteral(". . ."));
    m_lDetName->setToolTip(anyShown ? PlainText::toolTip(BouquetDetails::nameHint(m_context, *m_set)) : QString());
    m_detailsTitle->setText(BouquetDetails::paneCaption(m_context, *m_set));
    // Provider bouquets get no markers or renamed entries.
    const bool provider = shown && shown->section == Section::Provider;
    // Every action from the marker separator on is hidden for provider bouquets and shown again
    // for others.
    bool afterMarkerSeparator = false;
    for (QAction *action : m_actions->puDet()->actions()) {
        if (action == m_actions->items().details.markerSeparator)
            afterMarkerSeparator = true;
        if (afterMarkerSeparator)
            action->setVisible(!provider);
    }
    syncTreeSelection();
    updateCounters();
}

void FormMain::onTreeReset()
{
    // Everything is expanded, then the remembered sections are collapsed.
    m_tv->expandAll();
    for (const Section section : std::as_const(m_collapsedSections))
        m_tv->collapse(m_treeModel->sectionIndex(section));
    syncTreeSelection();
    updateCounters();
}

void FormMain::syncTreeSelection()
{
    const std::optional<BouquetId> shown = m_set->shownBouquet();
    if (!shown)
        return;
    const QModelIndex index = m_treeModel->bouquetIndex(*shown);
    // No node for the bouquet, or a node already current, needs nothing.
    if (!index.isValid() || m_tv->currentIndex() == index)
        return;
    // m_syncingTree makes showTreeBouquet ignore this selection change, so following the set does
    // not show the bouquet again.
    m_syncingTree = true;
    m_tv->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_tv->scrollTo(index);
    m_syncingTree = false;
}

void FormMain::showTreeBouquet(const QModelIndex &current)
{
    // A sub-bouquet node is shown through its file name, unless the change came from a sync.
    if (!m_syncingTree && BouquetTreeModel::isSubBouquet(current)) {
        showSubBouquet(m_treeModel->subBouquetFile(current));
        return;
    }
    if (m_syncingTree || !BouquetTreeModel::isBouquet(current))
        return;
    const BouquetId bouquet = m_treeModel->bouquetId(current);
    // Picking the bouquet already on show does not reload it.
    if (!bouquet.isValid() || m_set->shownBouquet() == bouquet)
        return;
    m_context.ui().setBusy(true);
    m_set->showBouquet(bouquet);
    m_context.ui().setBusy(false);
}

void FormMain::showSubBouquet(const QString &fileName)
{
    // A file name that belongs to a top-level bouquet of TV or Radio, compared ignoring case,
    // selects that node instead; the tree's currentChanged then shows it.
    for (const Section letter : {Section::Tv, Section::Radio}) {
        const BouquetSection *section = m_set->tree().section(letter);
        if (!section)
            continue;
        for (const BouquetNode &node : section->children) {
            if (node.data.fileName.compare(fileName, Qt::CaseInsensitive) != 0)
                continue;
            const QModelIndex index = m_treeModel->bouquetIndex(node.id);
            m_tv->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            m_tv->scrollTo(index);
            return;
        }
    }
    m_context.ui().setBusy(true);
    // Otherwise the sub-bouquet is read from the set by file name and shown by itself.
    m_set->showSubBouquet(UserBouquets::subBouquet(*m_set, fileName));
    m_context.ui().setBusy(false);
}

void FormMain::showEntrySubBouquet(const QModelIndex &index)
{
    // Only double-clicked entries of kind SubBouquet lead anywhere.
    const BouquetEntry *entry = index.isValid() ? m_detailsModel->entryAt(index.row()) : nullptr;
    if (!entry || entry->kind != EntryKind::SubBouquet)
        return;
    // Under the bouquet on show the tree has a node for it.
    if (const std::optional<BouquetId> shown = m_set->shownBouquet()) {
        const QModelIndex node = m_treeModel->subBouquetIndex(*shown, entry->id);
        if (node.isValid()) {
            m_tv->expand(node.parent());
            m_tv->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
            m_tv->scrollTo(node);
            return;
        }
    }
    // Without a tree node, the file name is taken from the entry's kept text.
    showSubBouquet(QString::fromUtf8(linkedFileName(entry->keptText())));
}

void FormMain::insertBouquet()
{
    const QModelIndex current = m_tv->currentIndex();
    // The section is taken only from a node that is also selected; otherwise BouquetCommands gets
    // nullopt.
    const std::optional<Section> section = current.isValid() && m_tv->selectionModel()->isSelected(current)
        ? m_treeModel->sectionOf(current)
        : std::nullopt;
    const std::optional<BouquetId> added = BouquetCommands::insertBouquet(m_context, *m_history, section);
    if (!added)
        return;
    const QModelIndex index = m_treeModel->bouquetIndex(*added);
    if (!index.isValid())
        return;
    m_tv->expand(index.parent());
    // m_syncingTree keeps the new bouquet from being shown. It is selected and opened for its name
    // to be typed.
    m_syncingTree = true;
    m_tv->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_syncingTree = false;
    m_tv->scrollTo(index);
    m_tv->setFocus();
    m_tv->edit(index);
    updateCounters();
}

void FormMain::renameBouquet()
{
    const QModelIndex current = m_tv->currentIndex();
    if (BouquetTreeModel::isBouquet(current))
        m_tv->edit(current);
}

void FormMain::sortSection()
{
    // Sorts the section of the current node, whether that node is the section or a bouquet in it.
    if (const std::optional<Section> section = m_treeModel->sectionOf(m_tv->currentIndex()))
        BouquetCommands::sortSection(*m_history, *section);
}

void FormMain::collapseTree()
{
    m_tv->collapseAll();
    // Every section of the tree is recorded as collapsed, so a reset keeps them closed.
    for (const BouquetSection &section : m_set->tree().sections())
        m_collapsedSections.insert(section.section);
}

void FormMain::expandTree()
{
    m_tv->expandAll();
    m_collapsedSections.clear();
}

void FormMain::sortEntriesByColumn(int column)
{
    // The sort moves the rows under the selection; the current one stays in sight.
    if (m_detailsSorting->sortByColumn(static_cast<DetailsColumn>(column), m_confirmBeforeSort))
        m_lvDet->scrollTo(m_lvDet->currentIndex());
}

void FormMain::sortEntries()
{
    if (m_detailsSorting->sortAgain())
        m_lvDet->scrollTo(m_lvDet->currentIndex());
}

void FormMain::updateCounters()
{
    // Total counts every service of the set; displayed counts the rows left after the filters.
    m_lServT->setText(QString::number(m_set->services().size()));
    m_lServD->setText(QString::number(m_servicesModel->rowCount()));
    m_lBouqT->setText(QString::number(m_set->tree().bouquetCount()));
    m_lDetT->setText(QString::number(m_detailsModel->rowCount()));
}

QString FormMain::counterText(const QString &objectName) const
{
    // Looks a counter up by its object name, for example "_lServT"; an unknown name gives an empty
    // string.
    const QLabel *label = findChild<QLabel *>(objectName);
    return label ? label->text() : QString();
}

void FormMain::prepareServicesPopup()
{
    const WindowActions &items = m_actions->items();
    // Only a single selected service puts its satellite and package into the menu texts; otherwise
    // the general texts are used.
    const Service *service
        = MainLists::selectedCount(m_lvServ) == 1 ? m_servicesView->serviceAt(m_lists->selectedServiceRow()) : nullptr;
    // Satellite and package names are data: "Sky D & A" keeps its "&".
    items.services.bouquetForSatellite->setText(
        MainActions::menuText(service ? m_context.msg(QStringLiteral("Make Bouquet for satellite %"),
                                  {ServiceColumns::satelliteText(*m_set, *service)})
                                      : m_context.msg(QStringLiteral("Make Bouquet for this satellite"))));
    items.services.bouquetForPackage->setText(
        MainActions::menuText(service ? m_context.msg(QStringLiteral("Make Bouquet for package %"),
                                  {ServiceColumns::text(*m_set, *service, ServiceColumn::Package)})
                                      : m_context.msg(QStringLiteral("Make Bouquet for this package"))));
}

} // namespace kestrow
