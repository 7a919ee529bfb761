/*
 * Collects the main window's actions as plain pointers, one nested struct per place they are
 * shown: the menu bar, the toolbar, the logo popup and the popups of the services list, the
 * bouquet details and the bouquet tree. Every pointer starts as nullptr, so an item the window
 * does not set up stays null and the code using it has to test it, as ZapActions does for undo.
 */
#pragma once

class QAction;

namespace kestrow {

// Every menu item, toolbar button and popup item of the main window, one
// member each, grouped by where it is shown. A submenu is its menu action.
// The commands reach their items here, so that a misspelt item does not
// compile; the object names stay for the language files, which find the
// items by them.
struct WindowActions
{
    // Items of the menus. A command that is also on the toolbar or in a popup has a separate
    // member in that struct as well.
    struct Menu
    {
        QAction *open = nullptr;
        QAction *save = nullptr;
        QAction *saveAs = nullptr;
        QAction *ftp = nullptr;
        QAction *fastFtpDownload = nullptr;
        QAction *fastFtpUpload = nullptr;
        // A separate pointer from the logo popup's checkForNewVersion.
        QAction *checkForNewVersion = nullptr;
        QAction *exit = nullptr;
        // Undo and Redo exist once the history is in use.
        QAction *undo = nullptr;
        QAction *redo = nullptr;
        QAction *search = nullptr;
        QAction *repeatSearch = nullptr;
        QAction *importUserBouquets = nullptr;
        QAction *importSatcoDx = nullptr;
        QAction *importExportedServices = nullptr;
        QAction *importExportedBouquets = nullptr;
        QAction *exportServices = nullptr;
        QAction *exportBouquets = nullptr;
        QAction *exportSatcoDx = nullptr;
        QAction *files = nullptr;
        QAction *updateSatellitesXml = nullptr;
        QAction *clearSatellitesXml = nullptr;
        QAction *editSatellitesXml = nullptr;
        QAction *convertToDishPro = nullptr;
        QAction *convertToLegacy = nullptr;
        QAction *compareWithReceiver = nullptr;
        QAction *compareWithDisk = nullptr;
        QAction *options = nullptr;
        QAction *clearLocks = nullptr;
        QAction *switchVersion = nullptr;
        QAction *updateLanguageFiles = nullptr;
        QAction *log = nullptr;
        QAction *help = nullptr;
        QAction *about = nullptr;
    };

    // Toolbar buttons. ZapActions disables the whole toolbar while a zap runs.
    struct ToolBar
    {
        QAction *open = nullptr;
        QAction *fastFtpDownload = nullptr;
        QAction *ftp = nullptr;
        QAction *fastFtpUpload = nullptr;
        QAction *save = nullptr;
        QAction *options = nullptr;
        QAction *files = nullptr;
        QAction *log = nullptr;
        QAction *help = nullptr;
        QAction *about = nullptr;
        QAction *exit = nullptr;
    };

    // Items of the popup opened from the logo.
    struct LogoPopup
    {
        QAction *checkForNewVersion = nullptr;
        QAction *goToWebsite = nullptr;
        QAction *readVersionNotes = nullptr;
    };

    // Items of the services list's popup.
    struct ServicesPopup
    {
        // ZapActions binds the zap keys to this item inside the services list only.
        QAction *zap = nullptr;
        QAction *createBouquet = nullptr;
        QAction *bouquetForSatellite = nullptr;
        QAction *bouquetPerSatellite = nullptr;
        QAction *bouquetForPackage = nullptr;
        QAction *bouquetPerPackage = nullptr;
        QAction *deleteFromAllBouquets = nullptr;
        QAction *deleteServices = nullptr;
        QAction *deleteSatellite = nullptr;
        QAction *showDetails = nullptr;
        QAction *copyService = nullptr;
        QAction *addService = nullptr;
        QAction *editTransponder = nullptr;
        QAction *keepFlag = nullptr;
        QAction *keepFlagOn = nullptr;
        QAction *keepFlagOff = nullptr;
        QAction *cut = nullptr;
        QAction *copy = nullptr;
        QAction *paste = nullptr;
        QAction *serviceEdit = nullptr;
        QAction *editPackage = nullptr;
        QAction *editNetworkId = nullptr;
        QAction *editTransponderId = nullptr;
        QAction *changeTypeToTv = nullptr;
        // toggleLock is also a member of the details and tree popups, each its own pointer.
        QAction *toggleLock = nullptr;
        QAction *markNotInBouquets = nullptr;
        QAction *renumber = nullptr;
        QAction *clearNewFlags = nullptr;
    };

    // Items of the popup of the bouquet's entries.
    struct DetailsPopup
    {
        // The details list's own zap item, with its own key binding and enabling condition.
        QAction *zap = nullptr;
        QAction *deleteEntries = nullptr;
        QAction *sort = nullptr;
        QAction *cut = nullptr;
        QAction *copy = nullptr;
        QAction *paste = nullptr;
        QAction *locateService = nullptr;
        QAction *toggleLock = nullptr;
        // The items from here on do not apply to provider bouquets.
        QAction *markerSeparator = nullptr;
        QAction *insertMarker = nullptr;
        QAction *editMarker = nullptr;
        QAction *autoInsertMarkers = nullptr;
        QAction *markSatelliteChanges = nullptr;
        QAction *markPackageChanges = nullptr;
        QAction *removeEmptyMarkers = nullptr;
        QAction *renameEntries = nullptr;
        QAction *formatNames = nullptr;
    };

    // Items of the bouquet tree's popup.
    struct TreePopup
    {
        QAction *showServices = nullptr;
        QAction *rename = nullptr;
        QAction *insert = nullptr;
        QAction *deleteBouquets = nullptr;
        QAction *sort = nullptr;
        QAction *collapseAll = nullptr;
        QAction *expandAll = nullptr;
        QAction *prefix = nullptr;
        QAction *removeEmpty = nullptr;
        QAction *removeSmall = nullptr;
        QAction *removeEntriesWithoutService = nullptr;
        QAction *toggleLock = nullptr;
    };

    // One instance of each group; callers reach an item as, for example, items.services.zap.
    Menu menu;
    ToolBar toolBar;
    LogoPopup logo;
    ServicesPopup services;
    DetailsPopup details;
    TreePopup tree;
};

} // namespace kestrow
