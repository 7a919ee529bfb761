/*
 * Builds every action of the main window: the menu items, the toolbar buttons and the items of the
 * four popups, each with an object name by which other code can find it. Other parts of the window
 * then wire commands to these actions, while MainActions keeps their enabled state. An action is
 * enabled when isAvailable accepts it (setAvailable adds to m_available), the file-set state
 * allows it (m_stateEnabled, for the set commands), and any condition given with enableWhen holds;
 * updateStates runs those conditions again on selection, model and set changes. Toolbar buttons
 * and the logo's item are twins of menu items: triggering one triggers its menu item. buildMenuBar
 * and buildToolBar place the made actions later, and useHistory adds Undo and Redo.
 */
#include "mainwindow/mainactions.h"

#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"

#include <QAbstractItemView>
#include <QAction>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace kestrow {

namespace {

// The quick FTP buttons have no caption and no image of their own: a
// teal arrow down or up.
QIcon arrowIcon(bool down)
{
    // The pixmap is 15 by 36 pixels, for a narrow button with no caption.
    QPixmap pixmap(15, 36);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor teal(0, 128, 128);
    painter.setPen(Qt::NoPen);
    painter.setBrush(teal);
    // Both shafts span x 6 to 9 and both heads x 3 to 11, centred on x 7; the down arrow's shaft
    // runs from y 13 to 31 with its tip at y 32, the up arrow's from y 6 to 24 with its tip at y
    // 5.
    if (down) {
        painter.drawRect(QRect(QPoint(6, 13), QPoint(9, 31)));
        const QPoint triangle[] = {{3, 28}, {7, 32}, {11, 28}};
        painter.drawPolygon(triangle, 3);
    } else {
        painter.drawRect(QRect(QPoint(6, 6), QPoint(9, 24)));
        const QPoint triangle[] = {{3, 9}, {7, 5}, {11, 9}};
        painter.drawPolygon(triangle, 3);
    }
    painter.end();
    QIcon icon(pixmap);
    // The disabled image is the same arrow in light grey: SourceIn keeps the fill only where the
    // arrow's pixels are, with their alpha.
    QPixmap grey(pixmap.size());
    grey.fill(Qt::transparent);
    QPainter greyPainter(&grey);
    greyPainter.drawPixmap(0, 0, pixmap);
    greyPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    greyPainter.fillRect(grey.rect(), QColor(192, 192, 192));
    greyPainter.end();
    icon.addPixmap(grey, QIcon::Disabled);
    return icon;
}

// The standard keys of the platform, and beside them the key the other
// platforms use, which the program's texts name.
void setStandardKeys(QAction *action, QKeySequence::StandardKey key, const QKeySequence &named)
{
    // The platform's bindings come first, so the first of them is the primary shortcut; the named
    // key is appended only when the list lacks it, so it is never doubled.
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (!keys.contains(named))
        keys.append(named);
    action->setShortcuts(keys);
}

} // namespace

MainActions::MainActions(const FileSet &set, QWidget *window)
    : QObject(window)
    , m_set(set)
    , m_window(window)
{
    // Main menu.
    WindowActions::Menu &menu = m_items.menu;
    // Every action made here goes into m_all, which the constructor disables as a whole at its
    // end.
    menu.open = make(QStringLiteral("fmOpen"), QStringLiteral("Open"));
    menu.save = make(QStringLiteral("fmSave"), QStringLiteral("Save"));
    menu.saveAs = make(QStringLiteral("fmSaveAs"), QStringLiteral("Save as ..."));
    menu.ftp = make(QStringLiteral("fmFTP"), QStringLiteral("FTP"));
    menu.fastFtpDownload = make(QStringLiteral("fmFFTPDown"), QStringLiteral("Fast FTP Download"));
    menu.fastFtpUpload = make(QStringLiteral("fmFFTPUp"), QStringLiteral("Fast FTP Upload"));
    menu.checkForNewVersion = make(QStringLiteral("fmCheckfornewversion"), QStringLiteral("Check for new version"));
    menu.exit = make(QStringLiteral("fmExit"), QStringLiteral("Exit"));
    // The last argument is only a label shown after a tab in the menu; the real keys for Search
    // and Repeat search are set near the end of the constructor.
    menu.search = make(QStringLiteral("fmSearch"), QStringLiteral("Search"), {}, QStringLiteral("Ctrl-F"));
    menu.repeatSearch
        = make(QStringLiteral("fmSearchRepeat"), QStringLiteral("Repeat search"), {}, QStringLiteral("F3"));
    menu.importUserBouquets = make(QStringLiteral("fmImportUserBouquets"), QStringLiteral("Import User Bouquet Files"));
    menu.importSatcoDx = make(QStringLiteral("fmImportSatcoDX1"), QStringLiteral("Import SatcoDX Files"));
    menu.importExportedServices
        = make(QStringLiteral("fmImportExportedServices"), QStringLiteral("Re-import exported services file"));
    menu.importExportedBouquets
        = make(QStringLiteral("fmImportExportedBouquets"), QStringLiteral("Re-import exported bouquet file"));
    menu.exportServices
        = make(QStringLiteral("fmExportServicesExcel"), QStringLiteral("Export all services in Excel readable format"));
    menu.exportBouquets
        = make(QStringLiteral("fmExportBouquetsExcel"), QStringLiteral("Export all bouquets in Excel readable format"));
    menu.exportSatcoDx
        = make(QStringLiteral("fmExportServicesSatcoDX"), QStringLiteral("Export services in SatcoDX format"));
    menu.files = make(QStringLiteral("fmFiles"), QStringLiteral("Show / Restore Files"));
    menu.updateSatellitesXml
        = make(QStringLiteral("fmUpdSatXML"), QStringLiteral("Update satellites.xml (add new entries from services)"));
    menu.clearSatellitesXml = make(QStringLiteral("fmClearSatXML"),
        QStringLiteral("Clear satellites.xml (leave satellites for current services)"));
    menu.editSatellitesXml = make(QStringLiteral("fmEditSatXML"), QStringLiteral("Edit satellites.xml"));
    menu.convertToDishPro = make(QStringLiteral("ConverttoDishProDisplayedSatelliteonly1"),
        QStringLiteral("Convert to DishPro (Displayed services only!)"));
    menu.convertToLegacy = make(QStringLiteral("ConverttoLegacyDisplayedservicesonly1"),
        QStringLiteral("Convert to Legacy (Displayed services only!)"));
    menu.compareWithReceiver
        = make(QStringLiteral("fmCompareDB"), QStringLiteral("Compare loaded services with services from Dreambox"));
    menu.compareWithDisk
        = make(QStringLiteral("fmCompareDisk"), QStringLiteral("Compare loaded services with other services on disk"));
    menu.options = make(QStringLiteral("Options2"), QStringLiteral("Options"));
    menu.clearLocks = make(QStringLiteral("fmClearLocks"), QStringLiteral("Clear ALL Parental Locks"));
    menu.switchVersion
        = make(QStringLiteral("fmSwitchVersion2and3"), QStringLiteral("Switch between version 2 and 3 settings"));
    menu.updateLanguageFiles = make(QStringLiteral("_fmUpdateLanguage"), QStringLiteral("Update all language files"));
    // The update command starts hidden; LanguageActions shows it through setDeveloperMode.
    menu.updateLanguageFiles->setVisible(false);
    menu.log = make(QStringLiteral("fmLog"), QStringLiteral("Log"));
    menu.help = make(QStringLiteral("fmHelp"), QStringLiteral("Help"));
    menu.about = make(QStringLiteral("fmAbout"), QStringLiteral("About"));

    // Toolbar.
    WindowActions::ToolBar &toolBar = m_items.toolBar;
    toolBar.open = make(
        QStringLiteral("tbOpen"), QStringLiteral("Open"), QStringLiteral("Open a file-set that's already on your PC"));
    // The two fast FTP buttons get no caption, only the drawn arrows that buildToolBar gives them.
    toolBar.fastFtpDownload = make(QStringLiteral("tbFFTPDown"), {},
        QStringLiteral("FTP Download of a file-set with a minimum of dialogs to the last used directory"));
    toolBar.ftp = make(QStringLiteral("tbFTP"), QStringLiteral("FTP"),
        QStringLiteral("Transfer a file-set between your PC and the Dreambox"));
    toolBar.fastFtpUpload
        = make(QStringLiteral("tbFFTPUp"), {}, QStringLiteral("FTP Upload of a file-set with a minimum of dialogs"));
    toolBar.save = make(
        QStringLiteral("tbSave"), QStringLiteral("Save"), QStringLiteral("Save your changed file-set on your PC"));
    toolBar.options
        = make(QStringLiteral("tbOptions"), QStringLiteral("Options"), QStringLiteral("Set various program options"));
    toolBar.files = make(QStringLiteral("tbFiles"), QStringLiteral("Files"),
        QStringLiteral("See what files are created, restore to earlier versions of the file-set"));
    toolBar.log = make(QStringLiteral("tbLog"), QStringLiteral("Log"),
        QStringLiteral("Browse the log file to see what you have done since this program started"));
    toolBar.help = make(QStringLiteral("tbHelp"), QStringLiteral("Help"), QStringLiteral("Go to the help info"));
    toolBar.about
        = make(QStringLiteral("tbAbout"), QStringLiteral("About"), QStringLiteral("Show info about this program"));
    toolBar.exit = make(QStringLiteral("tbExit"), QStringLiteral("Exit"), QStringLiteral("Exit this program"));

    // Logo popup.
    m_puLogo = popup(QStringLiteral("puLogo"));
    WindowActions::LogoPopup &logo = m_items.logo;
    logo.checkForNewVersion
        = item(m_puLogo, QStringLiteral("puLogoCheckfornewversion"), QStringLiteral("Check for new version"));
    logo.goToWebsite = item(m_puLogo, QStringLiteral("puLogoGotowebsite1"), QStringLiteral("Goto website"));
    logo.readVersionNotes
        = item(m_puLogo, QStringLiteral("puReadVersionNotes"), QStringLiteral("Read new version notes"));

    // Services list popup.
    m_puServices = popup(QStringLiteral("puServices"));
    WindowActions::ServicesPopup &services = m_items.services;
    services.zap
        = item(m_puServices, QStringLiteral("ZAPtoservice1"), QStringLiteral("ZAP to service (disabled in options)"));
    // submenu returns the new QMenu's own action; the QMenu is found again through menu<QMenu *>()
    // so that it can be filled.
    services.createBouquet = submenu(m_puServices, QStringLiteral("CreateBouquet1"), QStringLiteral("Create Bouquet"));
    QMenu *create = services.createBouquet->menu<QMenu *>();
    services.bouquetForSatellite
        = item(create, QStringLiteral("Addthissatellitetobouquet1"), QStringLiteral("Make Bouquet for this satellite"));
    services.bouquetPerSatellite
        = item(create, QStringLiteral("MakeaBouquetperSatellite1"), QStringLiteral("Make Bouquet for each satellite"));
    services.bouquetForPackage
        = item(create, QStringLiteral("MakeBouquetperPackage1"), QStringLiteral("Make Bouquet for this package"));
    services.bouquetPerPackage
        = item(create, QStringLiteral("MakeBouquetforeachPackage1"), QStringLiteral("Make Bouquet for each Package"));
    m_puServices->addSeparator();
    services.deleteFromAllBouquets = item(
        m_puServices, QStringLiteral("DeletefromallBouquets1"), QStringLiteral("Delete service(s) from all Bouquets"));
    // Labels such as "Del" are text only: item sets no shortcut, and bindKeys can give an action
    // its keys on a view.
    services.deleteServices = item(
        m_puServices, QStringLiteral("DeleteService1"), QStringLiteral("Delete Service(s)"), QStringLiteral("Del"));
    // The Delete Satellite submenu gets no items here.
    services.deleteSatellite
        = submenu(m_puServices, QStringLiteral("Deletesatellite1"), QStringLiteral("Delete Satellite"));
    m_puServices->addSeparator();
    services.showDetails = item(
        m_puServices, QStringLiteral("ShowDetails1"), QStringLiteral("Show/Edit Details"), QStringLiteral("Enter"));
    services.copyService
        = item(m_puServices, QStringLiteral("CopyEditthisservice1"), QStringLiteral("Copy & Edit this service"));
    services.addService = item(m_puServices, QStringLiteral("AddaNewService1"), QStringLiteral("Add a new service"));
    services.editTransponder
        = item(m_puServices, QStringLiteral("EditTransponder"), QStringLiteral("Edit Transponder Data"));
    services.keepFlag = submenu(m_puServices, QStringLiteral("SetKeepFlag"), QStringLiteral("Set Keep Flag"));
    QMenu *keep = services.keepFlag->menu<QMenu *>();
    services.keepFlagOn = item(keep, QStringLiteral("SetKeepFlagOn"), QStringLiteral("On"));
    services.keepFlagOff = item(keep, QStringLiteral("SetKeepFlagOff"), QStringLiteral("Off"));
    m_puServices->addSeparator();
    services.cut = item(m_puServices, QStringLiteral("ServCut"), QStringLiteral("Cut"), QStringLiteral("Ctrl+X"));
    services.copy = item(m_puServices, QStringLiteral("ServCopy"), QStringLiteral("Copy"), QStringLiteral("Ctrl+C"));
    services.paste = item(m_puServices, QStringLiteral("ServPaste"), QStringLiteral("Paste"), QStringLiteral("Ctrl+V"));
    m_puServices->addSeparator();
    services.serviceEdit = submenu(m_puServices, QStringLiteral("Massserviceedit1"), QStringLiteral("Service edit"));
    QMenu *mass = services.serviceEdit->menu<QMenu *>();
    services.editPackage = item(mass, QStringLiteral("EditPackagename1"), QStringLiteral("Edit Package name"));
    services.editNetworkId = item(mass, QStringLiteral("EditNetworkID1"), QStringLiteral("Edit Network ID (NID)"));
    services.editTransponderId
        = item(mass, QStringLiteral("EditTransponderID1"), QStringLiteral("Edit Transponder ID (TSID)"));
    services.changeTypeToTv = item(mass, QStringLiteral("ChangetypetoTV1"), QStringLiteral("Change type to TV"));
    services.toggleLock = item(
        m_puServices, QStringLiteral("servLock"), QStringLiteral("Toggle Parental Lock"), QStringLiteral("Ctrl+L"));
    services.markNotInBouquets = item(m_puServices, QStringLiteral("MarkservicesnotinBouquet1"),
        QStringLiteral("Mark services not in Userbouquets as New"));
    services.renumber
        = item(m_puServices, QStringLiteral("Renumberallservices1"), QStringLiteral("Renumber all services"));
    services.clearNewFlags = item(m_puServices, QStringLiteral("ClearallNewflags1"),
        QStringLiteral("Clear \"New\" flag for selected service(s)"));

    // Details list popup.
    m_puDet = popup(QStringLiteral("puDet"));
    WindowActions::DetailsPopup &details = m_items.details;
    details.zap
        = item(m_puDet, QStringLiteral("Zaptoservice2"), QStringLiteral("ZAP to service (disabled in options)"));
    m_puDet->addSeparator();
    details.deleteEntries
        = item(m_puDet, QStringLiteral("Deletefromfavourites1"), QStringLiteral("Delete entry"), QStringLiteral("Del"));
    details.sort = item(m_puDet, QStringLiteral("Sortlistalfabeticaly1"), QStringLiteral("Sort alphabetically"));
    m_puDet->addSeparator();
    details.cut = item(m_puDet, QStringLiteral("DetCut"), QStringLiteral("Cut"), QStringLiteral("Ctrl+X"));
    details.copy = item(m_puDet, QStringLiteral("DetCopy"), QStringLiteral("Copy"), QStringLiteral("Ctrl+C"));
    details.paste = item(m_puDet, QStringLiteral("DetPaste"), QStringLiteral("Paste"), QStringLiteral("Ctrl+V"));
    m_puDet->addSeparator();
    details.locateService = item(m_puDet, QStringLiteral("LocateInServices1"),
        QStringLiteral("Locate in services list"), QStringLiteral("Enter"));
    details.toggleLock
        = item(m_puDet, QStringLiteral("DetLock"), QStringLiteral("Toggle Parental Lock"), QStringLiteral("Ctrl+L"));
    // Unlike the plain separators, this one is kept in the details popup's record and given an
    // object name.
    details.markerSeparator = m_puDet->addSeparator();
    details.markerSeparator->setObjectName(QStringLiteral("DetMarkerSeparator"));
    details.insertMarker = item(m_puDet, QStringLiteral("InsertMarker1"), QStringLiteral("Insert Marker"));
    details.editMarker = item(m_puDet, QStringLiteral("EditMarker1"), QStringLiteral("Edit Marker Text"));
    details.autoInsertMarkers
        = submenu(m_puDet, QStringLiteral("AutoInsertMarker"), QStringLiteral("Auto insert Markers ..."));
    QMenu *autoMarker = details.autoInsertMarkers->menu<QMenu *>();
    details.markSatelliteChanges = item(autoMarker, QStringLiteral("InsertMarkeratchangeofsatellite1"),
        QStringLiteral("Insert Marker at change of satellite"));
    details.markPackageChanges = item(autoMarker, QStringLiteral("InsertMarkeratchangeofpackage1"),
        QStringLiteral("Insert Marker at change of package"));
    details.removeEmptyMarkers
        = item(m_puDet, QStringLiteral("Removeemptymarkers1"), QStringLiteral("Remove 'empty' markers"));
    // This separator is named but, unlike the marker separator, not kept in a member.
    m_puDet->addSeparator()->setObjectName(QStringLiteral("DetRenameSeparator"));
    details.renameEntries = item(m_puDet, QStringLiteral("Renameserviceinbouquet1"),
        QStringLiteral("Rename service in this bouquet"), QStringLiteral("Ctrl+R"));
    details.formatNames = item(m_puDet, QStringLiteral("Renameserviceto1"),
        QStringLiteral("Format servicename automatically"), QStringLiteral("Ctrl+Shift+F"));

    // Tree popup.
    m_puTV = popup(QStringLiteral("puTV"));
    WindowActions::TreePopup &tree = m_items.tree;
    tree.showServices = item(m_puTV, QStringLiteral("tvShowServices"), QStringLiteral("Show services"));
    tree.rename = item(m_puTV, QStringLiteral("RenameBouquet1"), QStringLiteral("Rename Bouquet"));
    tree.insert = item(m_puTV, QStringLiteral("tvInsert"), QStringLiteral("Insert new bouquet"), QStringLiteral("Ins"));
    tree.deleteBouquets
        = item(m_puTV, QStringLiteral("tvDelete"), QStringLiteral("Delete bouquet"), QStringLiteral("Del"));
    tree.sort = item(m_puTV, QStringLiteral("tvSort"), QStringLiteral("Sort section alphabetically"));
    m_puTV->addSeparator();
    tree.collapseAll = item(m_puTV, QStringLiteral("tvCollapseAll"), QStringLiteral("Collapse all"));
    tree.expandAll = item(m_puTV, QStringLiteral("tvExpandAll"), QStringLiteral("Expand all"));
    m_puTV->addSeparator();
    tree.prefix = item(m_puTV, QStringLiteral("tvPrefix"), QStringLiteral("Prefix bouquets with satellite position"));
    tree.removeEmpty = item(m_puTV, QStringLiteral("tvCleanUp0"), QStringLiteral("Remove empty bouquets"));
    tree.removeSmall
        = item(m_puTV, QStringLiteral("tvCleanUp1"), QStringLiteral("Remove bouquets with only x service(s)"));
    tree.removeEntriesWithoutService
        = item(m_puTV, QStringLiteral("tvRemoveWithoutService"), QStringLiteral("Remove entries without a service"));
    tree.toggleLock = item(m_puTV, QStringLiteral("oggleParentalLock1"), QStringLiteral("Toggle Parental Lock"));

    // The keys people expect of every program, beside the program's own.
    setStandardKeys(menu.open, QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
    setStandardKeys(menu.save, QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    setStandardKeys(menu.saveAs, QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    setStandardKeys(menu.exit, QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Find and Find again search the services list wherever the focus is in
    // the window: people press them expecting a search, never an edit.
    setStandardKeys(menu.search, QKeySequence::Find, QKeySequence(Qt::CTRL | Qt::Key_F));
    setStandardKeys(menu.repeatSearch, QKeySequence::FindNext, QKeySequence(Qt::Key_F3));
    setStandardKeys(menu.help, QKeySequence::HelpContents, QKeySequence(Qt::Key_F1));

    // The toolbar's buttons and the logo's item carry out the commands of
    // their menu items, which alone are wired to them.
    for (const auto &[twin, menuItem] :
        {std::pair {toolBar.open, menu.open}, std::pair {toolBar.save, menu.save}, std::pair {toolBar.exit, menu.exit},
            std::pair {toolBar.ftp, menu.ftp}, std::pair {toolBar.fastFtpDownload, menu.fastFtpDownload},
            std::pair {toolBar.fastFtpUpload, menu.fastFtpUpload}, std::pair {toolBar.options, menu.options},
            std::pair {toolBar.log, menu.log}, std::pair {toolBar.files, menu.files},
            std::pair {toolBar.help, menu.help}, std::pair {toolBar.about, menu.about},
            std::pair {logo.checkForNewVersion, menu.checkForNewVersion}}) {
        // setAvailable looks up this map to make a twin available along with its menu item.
        m_twins.insert(menuItem, twin);
        connect(twin, &QAction::triggered, menuItem, &QAction::trigger);
    }

    // The commands a loaded set switches on ("loaded" and "changed" enable
    // them, "off" disables them); the two Saves also need unsaved changes.
    m_setCommands = {toolBar.save, menu.save, menu.saveAs, menu.exportServices, menu.exportBouquets, menu.exportSatcoDx,
        menu.updateSatellitesXml, menu.clearSatellitesXml, menu.editSatellitesXml, menu.compareWithReceiver,
        menu.compareWithDisk, menu.clearLocks, menu.switchVersion, toolBar.files, menu.files, menu.importUserBouquets,
        menu.search, menu.repeatSearch, toolBar.fastFtpUpload, menu.fastFtpUpload};
    // The set commands start disallowed by the state, as if no set were loaded; actions outside
    // m_stateEnabled count as allowed when setAvailable enables them.
    for (const QAction *action : std::as_const(m_setCommands))
        m_stateEnabled.insert(action, false);
    // Every action made so far, submenu actions included, starts disabled until setAvailable or a
    // state change enables it.
    for (QAction *action : std::as_const(m_all))
        action->setEnabled(false);
}

// The caption has its ampersands doubled, so an & shows as itself and makes no access key: "Save &
// quit" becomes "Save && quit". The icon text is the caption without the label, which is what the
// toolbar buttons show.
QAction *MainActions::make(const QString &objectName, const QString &caption, const QString &hint, const QString &label)
{
    // The label after a tab is shown in the menu's shortcut column; the keys
    // themselves belong to the lists.
    const QString shown = menuText(caption);
    auto *action = new QAction(label.isEmpty() ? shown : shown + QLatin1Char('\t') + label, this);
    action->setObjectName(objectName);
    action->setIconText(shown);
    // With an empty hint neither tip is set, so Qt's default tooltip is left in place.
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    m_all.append(action);
    return action;
}

QAction *MainActions::item(QMenu *menu, const QString &objectName, const QString &caption, const QString &label)
{
    // An item is made as make does it, with no hint, and added to the given menu.
    QAction *action = make(objectName, caption, {}, label);
    menu->addAction(action);
    return action;
}

QAction *MainActions::submenu(QMenu *menu, const QString &objectName, const QString &title)
{
    // The title does not pass through menuText, so an & in it still marks an access key; the
    // action goes into m_all so that it starts disabled with the rest.
    QAction *action = menu->addMenu(title)->menuAction();
    action->setObjectName(objectName);
    m_all.append(action);
    return action;
}

QString MainActions::menuText(QString caption)
{
    // The caption arrives by value, so replace changes only the copy that is returned.
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QMenu *MainActions::popup(const QString &objectName)
{
    auto *menu = new QMenu(m_window);
    menu->setObjectName(objectName);
    return menu;
}

// This must run before buildMenuBar and buildToolBar, which add the Edit menu and the Undo and
// Redo buttons only when menu.undo is set. QUndoStack updates these actions' text and enabled
// state itself, and they join m_all after the constructor's disabling, so their state is left to
// the stack.
void MainActions::useHistory(QUndoStack &history)
{
    QStyle *style = QApplication::style();
    QAction *undo = history.createUndoAction(this);
    undo->setObjectName(QStringLiteral("fmUndo"));
    // Undo takes the platform's undo keys.
    undo->setShortcuts(QKeySequence::Undo);
    undo->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo"), style->standardIcon(QStyle::SP_ArrowBack)));
    QAction *redo = history.createRedoAction(this);
    redo->setObjectName(QStringLiteral("fmRedo"));
    // Ctrl+Shift+Z is the platform's key, Ctrl+Y the one many people know.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo->setIcon(QIcon::fromTheme(QStringLiteral("edit-redo"), style->standardIcon(QStyle::SP_ArrowForward)));
    // The toolbar buttons keep short captions; the menu items and the tips
    // name the edit.
    undo->setIconText(QStringLiteral("Undo"));
    redo->setIconText(QStringLiteral("Redo"));
    m_items.menu.undo = undo;
    m_items.menu.redo = redo;
    for (QAction *a : {undo, redo}) {
        m_all.append(a);
        m_available.insert(a);
    }
}

void MainActions::buildMenuBar(QMenuBar *bar)
{
    // A null item stands for a separator.
    const auto add = [](QMenu *menu, std::initializer_list<QAction *> items) {
        for (QAction *item : items) {
            if (item)
                menu->addAction(item);
            else
                menu->addSeparator();
        }
    };
    const WindowActions::Menu &items = m_items.menu;
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    add(file, {items.open});
    // Recent sets starts disabled and with no items, and is kept in m_recentSets.
    m_recentSets = file->addMenu(QStringLiteral("Recent sets"));
    m_recentSets->setObjectName(QStringLiteral("fmRecentSets"));
    m_recentSets->setEnabled(false);
    add(file,
        {items.save, items.saveAs, nullptr, items.ftp, items.fastFtpDownload, items.fastFtpUpload, nullptr,
            items.checkForNewVersion, nullptr, items.exit});
    // Without useHistory there is no Edit menu at all.
    if (items.undo) {
        QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
        edit->setObjectName(QStringLiteral("Edit1"));
        add(edit, {items.undo, items.redo});
    }
    QMenu *search = bar->addMenu(QStringLiteral("&Search"));
    search->setObjectName(QStringLiteral("Search1"));
    add(search, {items.search, items.repeatSearch});
    QMenu *import = bar->addMenu(QStringLiteral("&Import"));
    import->setObjectName(QStringLiteral("Import1"));
    add(import,
        {items.importUserBouquets, items.importSatcoDx, items.importExportedServices, items.importExportedBouquets});
    // Each menu has an access key of its own: Alt+E opens Edit, Alt+X Export.
    QMenu *exportMenu = bar->addMenu(QStringLiteral("E&xport"));
    exportMenu->setObjectName(QStringLiteral("Export1"));
    add(exportMenu, {items.exportServices, items.exportBouquets, items.exportSatcoDx});
    QMenu *tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    add(tools,
        {items.files, nullptr, items.updateSatellitesXml, items.clearSatellitesXml, items.editSatellitesXml, nullptr,
            items.convertToDishPro, items.convertToLegacy, nullptr, items.compareWithReceiver, items.compareWithDisk,
            nullptr, items.options, items.clearLocks, items.switchVersion, items.updateLanguageFiles});
    // The Language menu is left empty here; LanguageActions takes it through languageMenu() and
    // fills it.
    m_language = bar->addMenu(QStringLiteral("&Language"));
    m_language->setObjectName(QStringLiteral("fmLanguage"));
    QMenu *info = bar->addMenu(QStringLiteral("I&nfo"));
    info->setObjectName(QStringLiteral("Info1"));
    add(info, {items.log});
    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    add(help, {items.help, items.about});
}

void MainActions::buildToolBar(QToolBar *bar, QWidget *logo)
{
    const WindowActions::ToolBar &items = m_items.toolBar;
    QStyle *style = QApplication::style();
    // Every icon except the two arrows comes from the application's style.
    const auto icon = [style](QStyle::StandardPixmap pixmap) { return style->standardIcon(pixmap); };
    items.open->setIcon(icon(QStyle::SP_DialogOpenButton));
    items.fastFtpDownload->setIcon(arrowIcon(true));
    items.ftp->setIcon(icon(QStyle::SP_DriveNetIcon));
    items.fastFtpUpload->setIcon(arrowIcon(false));
    items.save->setIcon(icon(QStyle::SP_DialogSaveButton));
    items.options->setIcon(icon(QStyle::SP_FileDialogDetailedView));
    items.files->setIcon(icon(QStyle::SP_FileDialogContentsView));
    items.log->setIcon(icon(QStyle::SP_FileDialogInfoView));
    items.help->setIcon(icon(QStyle::SP_DialogHelpButton));
    items.about->setIcon(icon(QStyle::SP_MessageBoxInformation));
    items.exit->setIcon(icon(QStyle::SP_DialogCloseButton));

    // A button is named as its action.
    const auto add = [bar](QAction *action) {
        bar->addAction(action);
        // A button gets the action's object name and a minimum width of 44 pixels; when
        // widgetForAction gives null the action stays on the bar with nothing named.
        if (QWidget *button = bar->widgetForAction(action)) {
            button->setObjectName(action->objectName());
            button->setMinimumWidth(44);
        }
    };
    add(items.open);
    bar->addSeparator();
    add(items.fastFtpDownload);
    add(items.ftp);
    add(items.fastFtpUpload);
    bar->addSeparator();
    add(items.save);
    bar->addSeparator();
    // Undo and Redo are the Edit menu's actions; their buttons show only the icon.
    const WindowActions::Menu &menu = m_items.menu;
    // Undo and Redo bypass add, so their buttons keep the default width and get "tb" names, where
    // their actions keep "fmUndo" and "fmRedo".
    for (const auto &[action, button] :
        {std::pair {menu.undo, QStringLiteral("tbUndo")}, std::pair {menu.redo, QStringLiteral("tbRedo")}}) {
        if (action) {
            bar->addAction(action);
            if (QWidget *widget = bar->widgetForAction(action))
                widget->setObjectName(button);
        }
    }
    // The separator after Undo and Redo is added only when they exist, so two separators never
    // meet.
    if (menu.undo)
        bar->addSeparator();
    add(items.options);
    add(items.files);
    bar->addSeparator();
    // The logo widget sits between Files and Log; its toolbar action is named "iLogoAction".
    bar->addWidget(logo)->setObjectName(QStringLiteral("iLogoAction"));
    bar->addSeparator();
    add(items.log);
    add(items.help);
    add(items.about);
    bar->addSeparator();
    add(items.exit);
    // The arrow buttons are narrow: they have no caption.
    for (QAction *arrow : {items.fastFtpDownload, items.fastFtpUpload}) {
        // The 44-pixel minimum that add gave the arrow buttons is removed, so they can shrink to
        // their 15-pixel-wide icon.
        if (QWidget *button = bar->widgetForAction(arrow))
            button->setMinimumWidth(0);
    }
}

void MainActions::setAvailable(QAction *action)
{
    m_available.insert(action);
    // The action is enabled unless the file-set state disallows it; its enableWhen condition is
    // not checked here, only at the next updateStates. The twin found in m_twins is never a key of
    // that map itself, so the recursion goes exactly one step.
    action->setEnabled(m_stateEnabled.value(action, true));
    if (QAction *twin = m_twins.value(action))
        setAvailable(twin);
}

void MainActions::enableIf(QAction *action, bool condition)
{
    // Both must hold: a true condition never enables an action that isAvailable rejects.
    action->setEnabled(condition && isAvailable(action));
}

void MainActions::applyFileSetState(FileSet::State state)
{
    const WindowActions &items = m_items;
    // Off disallows every set command; Loaded allows them all except the two Saves; Changed allows
    // only the Saves again and leaves the others as the previous state set them.
    switch (state) {
    case FileSet::State::Off:
        for (const QAction *action : std::as_const(m_setCommands))
            m_stateEnabled[action] = false;
        break;
    case FileSet::State::Loaded:
        for (const QAction *action : std::as_const(m_setCommands))
            m_stateEnabled[action] = true;
        m_stateEnabled[items.toolBar.save] = false;
        m_stateEnabled[items.menu.save] = false;
        break;
    case FileSet::State::Changed:
        m_stateEnabled[items.toolBar.save] = true;
        m_stateEnabled[items.menu.save] = true;
        break;
    }
    // Each set command is then enabled only if both the state and isAvailable allow it.
    for (QAction *action : std::as_const(m_setCommands))
        enableIf(action, m_stateEnabled.value(action));
}

void MainActions::enableWhen(QAction *action, std::function<bool()> condition)
{
    // The condition is applied at once and kept, to be run again by each updateStates; with two
    // conditions for one action, the one kept last decides.
    enableIf(action, condition());
    m_conditions.emplace_back(action, std::move(condition));
}

void MainActions::updateStates()
{
    // Only the kept conditions run here; the set commands' state flags are not applied again.
    for (const auto &[action, condition] : m_conditions)
        enableIf(action, condition());
}

void MainActions::follow(const MainLists &lists)
{
    for (QAbstractItemView *view :
        {static_cast<QAbstractItemView *>(lists.servicesList()), static_cast<QAbstractItemView *>(lists.detailsList()),
            static_cast<QAbstractItemView *>(lists.bouquetTree())}) {
        // The model is taken as each view has it now, so a model set on a view later is not
        // followed.
        QAbstractItemModel *model = view->model();
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MainActions::updateStates);
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, &MainActions::updateStates);
        connect(model, &QAbstractItemModel::modelReset, this, &MainActions::updateStates);
        connect(model, &QAbstractItemModel::layoutChanged, this, &MainActions::updateStates);
        connect(model, &QAbstractItemModel::rowsInserted, this, &MainActions::updateStates);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &MainActions::updateStates);
    }
    // A change of the set's state, of the shown bouquet, or of the whole set also runs the
    // conditions again.
    connect(&m_set, &FileSet::fileSetStateChanged, this, &MainActions::updateStates);
    connect(&m_set, &FileSet::shownBouquetChanged, this, &MainActions::updateStates);
    connect(&m_set, &FileSet::setReplaced, this, &MainActions::updateStates);
}

void MainActions::bindKeys(QAction *action, QWidget *view, const QList<QKeySequence> &keys, Qt::ShortcutContext context)
{
    // The action's earlier shortcuts are replaced, and the context limits where they work; adding
    // the action to the view is what lets a widget or window context reach it there.
    action->setShortcuts(keys);
    action->setShortcutContext(context);
    view->addAction(action);
}

} // namespace kestrow
