#include "mainwindow/mainactions.h"

#include <QAction>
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

// The commands a loaded set switches on ("loaded" and "changed" enable them,
// "off" disables them); tbSave and fmSave also need unsaved changes.
const QStringList SetCommands = {
    QStringLiteral("tbSave"),
    QStringLiteral("fmSave"),
    QStringLiteral("fmSaveAs"),
    QStringLiteral("fmExportServicesExcel"),
    QStringLiteral("fmExportBouquetsExcel"),
    QStringLiteral("fmExportServicesSatcoDX"),
    QStringLiteral("fmUpdSatXML"),
    QStringLiteral("fmClearSatXML"),
    QStringLiteral("fmEditSatXML"),
    QStringLiteral("fmCompareDB"),
    QStringLiteral("fmCompareDisk"),
    QStringLiteral("fmClearLocks"),
    QStringLiteral("fmSwitchVersion2and3"),
    QStringLiteral("tbFiles"),
    QStringLiteral("fmFiles"),
    QStringLiteral("fmImportUserBouquets"),
    QStringLiteral("fmSearch"),
    QStringLiteral("fmSearchRepeat"),
    QStringLiteral("tbFFTPUp"),
    QStringLiteral("fmFFTPUp"),
};

// The quick FTP buttons have no caption and no image of their own: a
// teal arrow down or up.
QIcon arrowIcon(bool down)
{
    QPixmap pixmap(15, 36);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor teal(0, 128, 128);
    painter.setPen(Qt::NoPen);
    painter.setBrush(teal);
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

// The standard key of the platform; where a platform has none, the key
// the other platforms use.
void setStandardKeys(QAction *action, QKeySequence::StandardKey key, const QKeySequence &otherwise)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty())
        keys.append(otherwise);
    action->setShortcuts(keys);
}

} // namespace

MainActions::MainActions(const FileSet &set, QWidget *window)
    : QObject(window)
    , m_set(set)
    , m_window(window)
{
    // Main menu.
    make(QStringLiteral("fmOpen"), QStringLiteral("Open"));
    make(QStringLiteral("fmSave"), QStringLiteral("Save"));
    make(QStringLiteral("fmSaveAs"), QStringLiteral("Save as ..."));
    make(QStringLiteral("fmFTP"), QStringLiteral("FTP"));
    make(QStringLiteral("fmFFTPDown"), QStringLiteral("Fast FTP Download"));
    make(QStringLiteral("fmFFTPUp"), QStringLiteral("Fast FTP Upload"));
    make(QStringLiteral("fmCheckfornewversion"), QStringLiteral("Check for new version"));
    make(QStringLiteral("fmExit"), QStringLiteral("Exit"));
    make(QStringLiteral("fmSearch"), QStringLiteral("Search"), {}, QStringLiteral("Ctrl-F"));
    make(QStringLiteral("fmSearchRepeat"), QStringLiteral("Repeat search"), {}, QStringLiteral("F3"));
    make(QStringLiteral("fmImportUserBouquets"), QStringLiteral("Import User Bouquet Files"));
    make(QStringLiteral("fmImportSatcoDX1"), QStringLiteral("Import SatcoDX Files"));
    make(QStringLiteral("fmImportExportedServices"), QStringLiteral("Re-import exported services file"));
    make(QStringLiteral("fmImportExportedBouquets"), QStringLiteral("Re-import exported bouquet file"))
        ->setVisible(false);
    make(QStringLiteral("fmExportServicesExcel"), QStringLiteral("Export all services in Excel readable format"));
    make(QStringLiteral("fmExportBouquetsExcel"), QStringLiteral("Export all bouquets in Excel readable format"))
        ->setVisible(false);
    make(QStringLiteral("fmExportServicesSatcoDX"), QStringLiteral("Export services in SatcoDX format"));
    make(QStringLiteral("fmFiles"), QStringLiteral("Show / Restore Files"));
    make(QStringLiteral("fmUpdSatXML"), QStringLiteral("Update satellites.xml (add new entries from services)"));
    make(QStringLiteral("fmClearSatXML"),
        QStringLiteral("Clear satellites.xml (leave satellites for current services)"));
    make(QStringLiteral("fmEditSatXML"), QStringLiteral("Edit satellites.xml"));
    make(QStringLiteral("ConverttoDishProDisplayedSatelliteonly1"),
        QStringLiteral("Convert to DishPro (Displayed services only!)"));
    make(QStringLiteral("ConverttoLegacyDisplayedservicesonly1"),
        QStringLiteral("Convert to Legacy (Displayed services only!)"));
    make(QStringLiteral("fmCompareDB"), QStringLiteral("Compare loaded services with services from Dreambox"));
    make(QStringLiteral("fmCompareDisk"), QStringLiteral("Compare loaded services with other services on disk"));
    make(QStringLiteral("Options2"), QStringLiteral("Options"));
    make(QStringLiteral("fmClearLocks"), QStringLiteral("Clear ALL Parental Locks"));
    make(QStringLiteral("fmSwitchVersion2and3"), QStringLiteral("Switch between version 2 and 3 settings"));
    make(QStringLiteral("_fmUpdateLanguage"), QStringLiteral("Update all language files"))->setVisible(false);
    make(QStringLiteral("fmLog"), QStringLiteral("Log"));
    make(QStringLiteral("fmHelp"), QStringLiteral("Help"));
    make(QStringLiteral("fmAbout"), QStringLiteral("About"));

    // Toolbar.
    make(QStringLiteral("tbOpen"), QStringLiteral("Open"), QStringLiteral("Open a file-set that's already on your PC"));
    make(QStringLiteral("tbFFTPDown"), {},
        QStringLiteral("FTP Download of a file-set with a minimum of dialogs to the last used directory"));
    make(QStringLiteral("tbFTP"), QStringLiteral("FTP"),
        QStringLiteral("Transfer a file-set between your PC and the Dreambox"));
    make(QStringLiteral("tbFFTPUp"), {}, QStringLiteral("FTP Upload of a file-set with a minimum of dialogs"));
    make(QStringLiteral("tbSave"), QStringLiteral("Save"), QStringLiteral("Save your changed file-set on your PC"));
    make(QStringLiteral("tbOptions"), QStringLiteral("Options"), QStringLiteral("Set various program options"));
    make(QStringLiteral("tbFiles"), QStringLiteral("Files"),
        QStringLiteral("See what files are created, restore to earlier versions of the file-set"));
    make(QStringLiteral("tbLog"), QStringLiteral("Log"),
        QStringLiteral("Browse the log file to see what you have done since this program started"));
    make(QStringLiteral("tbHelp"), QStringLiteral("Help"), QStringLiteral("Go to the help info"));
    make(QStringLiteral("tbAbout"), QStringLiteral("About"), QStringLiteral("Show info about this program"));
    make(QStringLiteral("tbExit"), QStringLiteral("Exit"), QStringLiteral("Exit this program"));

    // Logo popup.
    m_puLogo = popup(QStringLiteral("puLogo"));
    m_puLogo->addAction(make(QStringLiteral("puLogoCheckfornewversion"), QStringLiteral("Check for new version")));
    m_puLogo->addAction(make(QStringLiteral("puLogoGotowebsite1"), QStringLiteral("Goto website")));
    m_puLogo->addAction(make(QStringLiteral("puReadVersionNotes"), QStringLiteral("Read new version notes")));

    // Services list popup.
    m_puServices = popup(QStringLiteral("puServices"));
    m_puServices->addAction(
        make(QStringLiteral("ZAPtoservice1"), QStringLiteral("ZAP to service (disabled in options)")));
    QMenu *create = m_puServices->addMenu(QStringLiteral("Create Bouquet"));
    create->menuAction()->setObjectName(QStringLiteral("CreateBouquet1"));
    m_actions.insert(QStringLiteral("CreateBouquet1"), create->menuAction());
    create->addAction(
        make(QStringLiteral("Addthissatellitetobouquet1"), QStringLiteral("Make Bouquet for this satellite")));
    create->addAction(
        make(QStringLiteral("MakeaBouquetperSatellite1"), QStringLiteral("Make Bouquet for each satellite")));
    create->addAction(make(QStringLiteral("MakeBouquetperPackage1"), QStringLiteral("Make Bouquet for this package")));
    create->addAction(
        make(QStringLiteral("MakeBouquetforeachPackage1"), QStringLiteral("Make Bouquet for each Package")));
    m_puServices->addSeparator();
    addItems(m_puServices, {QStringLiteral("DeletefromallBouquets1"), QStringLiteral("DeleteService1")});
    QMenu *deleteSatellite = m_puServices->addMenu(QStringLiteral("Delete Satellite"));
    deleteSatellite->menuAction()->setObjectName(QStringLiteral("Deletesatellite1"));
    m_actions.insert(QStringLiteral("Deletesatellite1"), deleteSatellite->menuAction());
    m_puServices->addSeparator();
    addItems(m_puServices,
        {QStringLiteral("ShowDetails1"), QStringLiteral("CopyEditthisservice1"), QStringLiteral("AddaNewService1"),
            QStringLiteral("EditTransponder")});
    QMenu *keep = m_puServices->addMenu(QStringLiteral("Set Keep Flag"));
    keep->menuAction()->setObjectName(QStringLiteral("SetKeepFlag"));
    m_actions.insert(QStringLiteral("SetKeepFlag"), keep->menuAction());
    keep->addAction(make(QStringLiteral("SetKeepFlagOn"), QStringLiteral("On")));
    keep->addAction(make(QStringLiteral("SetKeepFlagOff"), QStringLiteral("Off")));
    m_puServices->addSeparator();
    addItems(m_puServices, {QStringLiteral("ServCut"), QStringLiteral("ServCopy"), QStringLiteral("ServPaste")});
    m_puServices->addSeparator();
    QMenu *mass = m_puServices->addMenu(QStringLiteral("Service edit"));
    mass->menuAction()->setObjectName(QStringLiteral("Massserviceedit1"));
    m_actions.insert(QStringLiteral("Massserviceedit1"), mass->menuAction());
    mass->addAction(make(QStringLiteral("EditPackagename1"), QStringLiteral("Edit Package name")));
    mass->addAction(make(QStringLiteral("EditNetworkID1"), QStringLiteral("Edit Network ID (NID)")));
    mass->addAction(make(QStringLiteral("EditTransponderID1"), QStringLiteral("Edit Transponder ID (TSID)")));
    mass->addAction(make(QStringLiteral("ChangetypetoTV1"), QStringLiteral("Change type to TV")));
    addItems(m_puServices,
        {QStringLiteral("servLock"), QStringLiteral("MarkservicesnotinBouquet1"),
            QStringLiteral("Renumberallservices1"), QStringLiteral("ClearallNewflags1")});

    // Details list popup.
    m_puDet = popup(QStringLiteral("puDet"));
    m_puDet->addAction(make(QStringLiteral("Zaptoservice2"), QStringLiteral("ZAP to service (disabled in options)")));
    m_puDet->addSeparator();
    addItems(m_puDet, {QStringLiteral("Deletefromfavourites1"), QStringLiteral("Sortlistalfabeticaly1")});
    m_puDet->addSeparator();
    addItems(m_puDet, {QStringLiteral("DetCut"), QStringLiteral("DetCopy"), QStringLiteral("DetPaste")});
    m_puDet->addSeparator();
    addItems(m_puDet, {QStringLiteral("LocateInServices1"), QStringLiteral("DetLock")});
    m_puDet->addSeparator()->setObjectName(QStringLiteral("DetMarkerSeparator"));
    addItems(m_puDet, {QStringLiteral("InsertMarker1"), QStringLiteral("EditMarker1")});
    QMenu *autoMarker = m_puDet->addMenu(QStringLiteral("Auto insert Markers ..."));
    autoMarker->menuAction()->setObjectName(QStringLiteral("AutoInsertMarker"));
    m_actions.insert(QStringLiteral("AutoInsertMarker"), autoMarker->menuAction());
    autoMarker->addAction(make(
        QStringLiteral("InsertMarkeratchangeofsatellite1"), QStringLiteral("Insert Marker at change of satellite")));
    autoMarker->addAction(
        make(QStringLiteral("InsertMarkeratchangeofpackage1"), QStringLiteral("Insert Marker at change of package")));
    addItems(m_puDet, {QStringLiteral("Removeemptymarkers1")});
    m_puDet->addSeparator()->setObjectName(QStringLiteral("DetRenameSeparator"));
    addItems(m_puDet, {QStringLiteral("Renameserviceinbouquet1"), QStringLiteral("Renameserviceto1")});

    // Tree popup.
    m_puTV = popup(QStringLiteral("puTV"));
    addItems(m_puTV,
        {QStringLiteral("tvShowServices"), QStringLiteral("RenameBouquet1"), QStringLiteral("tvInsert"),
            QStringLiteral("tvDelete"), QStringLiteral("tvSort")});
    m_puTV->addSeparator();
    addItems(m_puTV, {QStringLiteral("tvCollapseAll"), QStringLiteral("tvExpandAll")});
    m_puTV->addSeparator();
    addItems(m_puTV,
        {QStringLiteral("tvPrefix"), QStringLiteral("tvCleanUp0"), QStringLiteral("tvCleanUp1"),
            QStringLiteral("tvRemoveWithoutService"), QStringLiteral("oggleParentalLock1")});

    // The keys people expect of every program, beside the program's own.
    setStandardKeys(action(QStringLiteral("fmOpen")), QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
    setStandardKeys(action(QStringLiteral("fmSave")), QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    setStandardKeys(
        action(QStringLiteral("fmSaveAs")), QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    setStandardKeys(action(QStringLiteral("fmExit")), QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Searching works wherever the focus is in the window; a list that has a
    // Ctrl+F of its own takes the key first (ShortcutOverride).
    action(QStringLiteral("fmSearch"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    action(QStringLiteral("fmSearchRepeat"))->setShortcut(QKeySequence(Qt::Key_F3));

    for (const QString &name : SetCommands)
        m_stateEnabled.insert(name, false);
    for (QAction *action : std::as_const(m_actions))
        action->setEnabled(false);
}

QAction *MainActions::make(const QString &objectName, const QString &caption, const QString &hint, const QString &label)
{
    static const QHash<QString, QPair<QString, QString>> popupTexts = {
        {QStringLiteral("DeletefromallBouquets1"), {QStringLiteral("Delete service(s) from all Bouquets"), {}}},
        {QStringLiteral("DeleteService1"), {QStringLiteral("Delete Service(s)"), QStringLiteral("Del")}},
        {QStringLiteral("ShowDetails1"), {QStringLiteral("Show/Edit Details"), QStringLiteral("Enter")}},
        {QStringLiteral("CopyEditthisservice1"), {QStringLiteral("Copy & Edit this service"), {}}},
        {QStringLiteral("AddaNewService1"), {QStringLiteral("Add a new service"), {}}},
        {QStringLiteral("EditTransponder"), {QStringLiteral("Edit Transponder Data"), {}}},
        {QStringLiteral("ServCut"), {QStringLiteral("Cut"), QStringLiteral("Ctrl+X")}},
        {QStringLiteral("ServCopy"), {QStringLiteral("Copy"), QStringLiteral("Ctrl+C")}},
        {QStringLiteral("ServPaste"), {QStringLiteral("Paste"), QStringLiteral("Ctrl+V")}},
        {QStringLiteral("servLock"), {QStringLiteral("Toggle Parental Lock"), QStringLiteral("Ctrl+L")}},
        {QStringLiteral("MarkservicesnotinBouquet1"), {QStringLiteral("Mark services not in Userbouquets as New"), {}}},
        {QStringLiteral("Renumberallservices1"), {QStringLiteral("Renumber all services"), {}}},
        {QStringLiteral("ClearallNewflags1"), {QStringLiteral("Clear \"New\" flag for selected service(s)"), {}}},
        {QStringLiteral("Deletefromfavourites1"), {QStringLiteral("Delete entry"), QStringLiteral("Del")}},
        {QStringLiteral("Sortlistalfabeticaly1"), {QStringLiteral("Sort alphabetically"), {}}},
        {QStringLiteral("DetCut"), {QStringLiteral("Cut"), QStringLiteral("Ctrl+X")}},
        {QStringLiteral("DetCopy"), {QStringLiteral("Copy"), QStringLiteral("Ctrl+C")}},
        {QStringLiteral("DetPaste"), {QStringLiteral("Paste"), QStringLiteral("Ctrl+V")}},
        {QStringLiteral("LocateInServices1"), {QStringLiteral("Locate in services list"), QStringLiteral("Enter")}},
        {QStringLiteral("DetLock"), {QStringLiteral("Toggle Parental Lock"), QStringLiteral("Ctrl+L")}},
        {QStringLiteral("InsertMarker1"), {QStringLiteral("Insert Marker"), {}}},
        {QStringLiteral("EditMarker1"), {QStringLiteral("Edit Marker Text"), {}}},
        {QStringLiteral("Removeemptymarkers1"), {QStringLiteral("Remove 'empty' markers"), {}}},
        {QStringLiteral("Renameserviceinbouquet1"),
            {QStringLiteral("Rename service in this bouquet"), QStringLiteral("Ctrl+R")}},
        {QStringLiteral("Renameserviceto1"),
            {QStringLiteral("Format servicename automatically"), QStringLiteral("Ctrl+F")}},
        {QStringLiteral("tvShowServices"), {QStringLiteral("Show services"), {}}},
        {QStringLiteral("RenameBouquet1"), {QStringLiteral("Rename Bouquet"), {}}},
        {QStringLiteral("tvInsert"), {QStringLiteral("Insert new bouquet"), QStringLiteral("Ins")}},
        {QStringLiteral("tvDelete"), {QStringLiteral("Delete bouquet"), QStringLiteral("Del")}},
        {QStringLiteral("tvSort"), {QStringLiteral("Sort section alphabetically"), {}}},
        {QStringLiteral("tvCollapseAll"), {QStringLiteral("Collapse all"), {}}},
        {QStringLiteral("tvExpandAll"), {QStringLiteral("Expand all"), {}}},
        {QStringLiteral("tvPrefix"), {QStringLiteral("Prefix bouquets with satellite position"), {}}},
        {QStringLiteral("tvCleanUp0"), {QStringLiteral("Remove empty bouquets"), {}}},
        {QStringLiteral("tvCleanUp1"), {QStringLiteral("Remove bouquets with only x service(s)"), {}}},
        {QStringLiteral("tvRemoveWithoutService"), {QStringLiteral("Remove entries without a service"), {}}},
        {QStringLiteral("oggleParentalLock1"), {QStringLiteral("Toggle Parental Lock"), {}}},
    };
    QString text = caption;
    QString shortcutLabel = label;
    if (text.isEmpty() && popupTexts.contains(objectName)) {
        text = popupTexts.value(objectName).first;
        shortcutLabel = popupTexts.value(objectName).second;
    }
    // The label after a tab is shown in the menu's shortcut column; the keys
    // themselves belong to the lists.
    const QString shown = menuText(text);
    auto *action = new QAction(shortcutLabel.isEmpty() ? shown : shown + QLatin1Char('\t') + shortcutLabel, this);
    action->setObjectName(objectName);
    action->setIconText(shown);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    m_actions.insert(objectName, action);
    return action;
}

QString MainActions::menuText(QString caption)
{
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QMenu *MainActions::popup(const QString &objectName)
{
    auto *menu = new QMenu(m_window);
    menu->setObjectName(objectName);
    return menu;
}

void MainActions::addItems(QMenu *menu, const QStringList &objectNames)
{
    for (const QString &name : objectNames)
        menu->addAction(make(name, {}));
}

QAction *MainActions::action(const QString &objectName) const
{
    return m_actions.value(objectName);
}

void MainActions::useHistory(QUndoStack &history)
{
    QStyle *style = QApplication::style();
    QAction *undo = history.createUndoAction(this);
    undo->setObjectName(QStringLiteral("fmUndo"));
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
    for (QAction *a : {undo, redo}) {
        m_actions.insert(a->objectName(), a);
        m_available.insert(a->objectName());
    }
}

void MainActions::buildMenuBar(QMenuBar *bar)
{
    const auto add = [this](QMenu *menu, const QStringList &names) {
        for (const QString &name : names) {
            if (name.isEmpty())
                menu->addSeparator();
            else
                menu->addAction(action(name));
        }
    };
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    add(file, {QStringLiteral("fmOpen")});
    m_recentSets = file->addMenu(QStringLiteral("Recent sets"));
    m_recentSets->setObjectName(QStringLiteral("fmRecentSets"));
    m_recentSets->setEnabled(false);
    add(file,
        {QStringLiteral("fmSave"), QStringLiteral("fmSaveAs"), {}, QStringLiteral("fmFTP"),
            QStringLiteral("fmFFTPDown"), QStringLiteral("fmFFTPUp"), {}, QStringLiteral("fmCheckfornewversion"), {},
            QStringLiteral("fmExit")});
    if (action(QStringLiteral("fmUndo"))) {
        QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
        edit->setObjectName(QStringLiteral("Edit1"));
        add(edit, {QStringLiteral("fmUndo"), QStringLiteral("fmRedo")});
    }
    QMenu *search = bar->addMenu(QStringLiteral("&Search"));
    search->setObjectName(QStringLiteral("Search1"));
    add(search, {QStringLiteral("fmSearch"), QStringLiteral("fmSearchRepeat")});
    QMenu *import = bar->addMenu(QStringLiteral("&Import"));
    import->setObjectName(QStringLiteral("Import1"));
    add(import,
        {QStringLiteral("fmImportUserBouquets"), QStringLiteral("fmImportSatcoDX1"),
            QStringLiteral("fmImportExportedServices"), QStringLiteral("fmImportExportedBouquets")});
    QMenu *exportMenu = bar->addMenu(QStringLiteral("&Export"));
    exportMenu->setObjectName(QStringLiteral("Export1"));
    add(exportMenu,
        {QStringLiteral("fmExportServicesExcel"), QStringLiteral("fmExportBouquetsExcel"),
            QStringLiteral("fmExportServicesSatcoDX")});
    QMenu *tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    add(tools,
        {QStringLiteral("fmFiles"), {}, QStringLiteral("fmUpdSatXML"), QStringLiteral("fmClearSatXML"),
            QStringLiteral("fmEditSatXML"), {}, QStringLiteral("ConverttoDishProDisplayedSatelliteonly1"),
            QStringLiteral("ConverttoLegacyDisplayedservicesonly1"), {}, QStringLiteral("fmCompareDB"),
            QStringLiteral("fmCompareDisk"), {}, QStringLiteral("Options2"), QStringLiteral("fmClearLocks"),
            QStringLiteral("fmSwitchVersion2and3"), QStringLiteral("_fmUpdateLanguage")});
    m_language = bar->addMenu(QStringLiteral("&Language"));
    m_language->setObjectName(QStringLiteral("fmLanguage"));
    QMenu *info = bar->addMenu(QStringLiteral("I&nfo"));
    info->setObjectName(QStringLiteral("Info1"));
    add(info, {QStringLiteral("fmLog")});
    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    add(help, {QStringLiteral("fmHelp"), QStringLiteral("fmAbout")});
}

void MainActions::buildToolBar(QToolBar *bar, QWidget *logo)
{
    QStyle *style = QApplication::style();
    const auto icon = [style](QStyle::StandardPixmap pixmap) { return style->standardIcon(pixmap); };
    action(QStringLiteral("tbOpen"))->setIcon(icon(QStyle::SP_DialogOpenButton));
    action(QStringLiteral("tbFFTPDown"))->setIcon(arrowIcon(true));
    action(QStringLiteral("tbFTP"))->setIcon(icon(QStyle::SP_DriveNetIcon));
    action(QStringLiteral("tbFFTPUp"))->setIcon(arrowIcon(false));
    action(QStringLiteral("tbSave"))->setIcon(icon(QStyle::SP_DialogSaveButton));
    action(QStringLiteral("tbOptions"))->setIcon(icon(QStyle::SP_FileDialogDetailedView));
    action(QStringLiteral("tbFiles"))->setIcon(icon(QStyle::SP_FileDialogContentsView));
    action(QStringLiteral("tbLog"))->setIcon(icon(QStyle::SP_FileDialogInfoView));
    action(QStringLiteral("tbHelp"))->setIcon(icon(QStyle::SP_DialogHelpButton));
    action(QStringLiteral("tbAbout"))->setIcon(icon(QStyle::SP_MessageBoxInformation));
    action(QStringLiteral("tbExit"))->setIcon(icon(QStyle::SP_DialogCloseButton));

    const auto add = [this, bar](const QString &name) {
        QAction *a = action(name);
        bar->addAction(a);
        if (QWidget *button = bar->widgetForAction(a)) {
            button->setObjectName(name);
            button->setMinimumWidth(44);
        }
    };
    add(QStringLiteral("tbOpen"));
    bar->addSeparator();
    add(QStringLiteral("tbFFTPDown"));
    add(QStringLiteral("tbFTP"));
    add(QStringLiteral("tbFFTPUp"));
    bar->addSeparator();
    add(QStringLiteral("tbSave"));
    bar->addSeparator();
    // Undo and Redo are the Edit menu's actions; their buttons show only the icon.
    for (const auto &[name, button] : {std::pair {QStringLiteral("fmUndo"), QStringLiteral("tbUndo")},
             std::pair {QStringLiteral("fmRedo"), QStringLiteral("tbRedo")}}) {
        if (QAction *a = action(name)) {
            bar->addAction(a);
            if (QWidget *widget = bar->widgetForAction(a))
                widget->setObjectName(button);
        }
    }
    if (action(QStringLiteral("fmUndo")))
        bar->addSeparator();
    add(QStringLiteral("tbOptions"));
    add(QStringLiteral("tbFiles"));
    bar->addSeparator();
    bar->addWidget(logo)->setObjectName(QStringLiteral("iLogoAction"));
    bar->addSeparator();
    add(QStringLiteral("tbLog"));
    add(QStringLiteral("tbHelp"));
    add(QStringLiteral("tbAbout"));
    bar->addSeparator();
    add(QStringLiteral("tbExit"));
    // The arrow buttons are narrow: they have no caption.
    for (const QString &name : {QStringLiteral("tbFFTPDown"), QStringLiteral("tbFFTPUp")}) {
        if (QWidget *button = bar->widgetForAction(action(name)))
            button->setMinimumWidth(0);
    }
}

void MainActions::setAvailable(const QString &objectName)
{
    m_available.insert(objectName);
    if (QAction *a = action(objectName))
        a->setEnabled(m_stateEnabled.value(objectName, true));
}

void MainActions::enableIf(const QString &objectName, bool condition)
{
    if (QAction *a = action(objectName))
        a->setEnabled(condition && isAvailable(objectName));
}

void MainActions::applyFileSetState(FileSet::State state)
{
    switch (state) {
    case FileSet::State::Off:
        for (const QString &name : SetCommands)
            m_stateEnabled[name] = false;
        break;
    case FileSet::State::Loaded:
        for (const QString &name : SetCommands)
            m_stateEnabled[name] = true;
        m_stateEnabled[QStringLiteral("tbSave")] = false;
        m_stateEnabled[QStringLiteral("fmSave")] = false;
        break;
    case FileSet::State::Changed:
        m_stateEnabled[QStringLiteral("tbSave")] = true;
        m_stateEnabled[QStringLiteral("fmSave")] = true;
        break;
    }
    for (const QString &name : SetCommands)
        enableIf(name, m_stateEnabled.value(name));
}

void MainActions::disableAll(QMenu *menu)
{
    for (QAction *a : menu->actions()) {
        a->setEnabled(false);
        if (QMenu *sub = a->menu())
            disableAll(sub);
    }
}

} // namespace kestrow
