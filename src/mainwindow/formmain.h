#pragma once

#include "core/context.h"
#include "core/fileset.h"
#include "mainwindow/recentsets.h"
#include "mainwindow/setwindow.h"
#include "views/servicesview.h"

#include <QMainWindow>
#include <QMargins>
#include <QSet>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QModelIndex;
class QSplitter;
class QToolBar;
class QTreeView;

namespace kestrow {

class BouquetTreeModel;
class ClipboardActions;
class DeleteActions;
class ServiceDialogs;
class VersionActions;
class ZapActions;
class DetailsModel;
class DetailsSorting;
class DialogUi;
class EditHistory;
class FillingColumn;
class FormFtp;
class FormLog;
class FormOptions;
class MainActions;
class MainLists;
class LanguageActions;
class Messages;
class ProgramLog;
class ServicesListView;
class ServicesModel;
class Settings;
class ReceiverConnectionTester;
class Ui;

// The main window: owns the loaded set and shows it in three panes (the
// services list, the bouquet details, the bouquet tree) with the menus,
// the toolbar and the status bar. It remembers its layout in the settings
// and asks before unsaved changes are lost. The panes are views of the
// set; commands are carried out by the set's operations.
class FormMain : public QMainWindow, public SetWindow
{
    Q_OBJECT

public:
    // Without a Ui of its own the window asks through dialogs.
    FormMain(Settings &settings, ProgramLog &log, Messages &messages, Ui *ui = nullptr, QWidget *parent = nullptr);
    ~FormMain() override;

    // The log, messages and Ui the window's commands reach the user through.
    [[nodiscard]] const Context &context() const override { return m_context; }
    [[nodiscard]] FileSet &fileSet() override { return *m_set; }
    [[nodiscard]] Settings &settings() { return m_settings; }
    [[nodiscard]] QToolBar *toolBar() const { return m_toolBar; }
    [[nodiscard]] ServicesView &servicesView() { return *m_servicesView; }
    [[nodiscard]] EditHistory &history() { return *m_history; }
    [[nodiscard]] MainActions &mainActions() { return *m_actions; }
    [[nodiscard]] MainLists &lists() { return *m_lists; }
    [[nodiscard]] DeleteActions &deleteActions() { return *m_deleteActions; }
    [[nodiscard]] ServiceDialogs &serviceDialogs() { return *m_serviceDialogs; }
    [[nodiscard]] ZapActions &zapActions() { return *m_zapActions; }
    [[nodiscard]] VersionActions &versionActions() { return *m_versionActions; }
    // The filters over the services list.
    [[nodiscard]] QComboBox *cbTVRadio() const { return m_cbTVRadio; }
    [[nodiscard]] QComboBox *cbSatName() const { return m_cbSatName; }
    [[nodiscard]] QLineEdit *ePackage() const { return m_ePackage; }

    [[nodiscard]] LanguageActions &languageActions() { return *m_languageActions; }
    // Shows the command that writes the language files.
    void setDeveloperMode(bool developer);

    // The rest of the start: opens the last set when the option says so.
    void autoloadLastSet();

    // Opens the set of a directory without asking for one.
    bool openDirectory(const QString &directory);
    // Opens the set of a directory the user named (on the command line, by
    // dropping it, from Recent sets); says so when the directory is gone.
    bool openSetDirectory(const QString &directory);
    bool saveSet() override;
    bool saveSetAs();
    // Saves unsaved changes first when the user wants; false when the set in
    // memory must stay.
    [[nodiscard]] bool mayReplaceSet() override;
    // Opens a set just received, after mayReplaceSet() allowed it.
    bool openReceivedSet(const QString &directory) override;

    // Names the services popup's items after the selected service, as a right click does.
    void prepareServicesPopup();

    [[nodiscard]] QString counterText(const QString &objectName) const;

    // The options dialog, made when first needed.
    [[nodiscard]] FormOptions &formOptions();
    // Shows the options dialog modally.
    void showOptions();
    // Takes the options as they are stored now: the columns of the services
    // list, the Quick FTP buttons, the colours, the status bar and what the
    // set's commands consult.
    void applyOptions();
    // The FTP dialog, made when first needed.
    [[nodiscard]] FormFtp &formFtp();
    // Shows the FTP dialog modally.
    void showFtp();
    // Quick FTP: receives into the last used directory and opens the set, or
    // sends the loaded set, without the FTP dialog.
    void fastFtpDownload();
    void fastFtpUpload();
    // Makes a stored profile the active connection, its name compared without
    // regard to case; false when there is no such profile.
    bool switchActiveProfile(const QString &profileName) override;
    // The panes and the list columns at their default widths.
    void resetListWidths();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // What follows an open: the window takes up the set it brought, if any.
    bool opened(bool opened);
    void initialise();
    bool openSet();
    void switchVersion();
    // What is made from the texts of the language when it changes.
    void retranslate();
    // The first items of the filters, in the language.
    void translateFilterItems();
    void showLog();
    // "Show / Restore Files".
    void showFiles();

    // Services list.
    void applyServiceFilter();
    void sortServicesByColumn(int column);
    void searchServices(bool repeat);
    void findTypedService(const QString &text);
    void showServiceDetailColumns();

    // Tree and details.
    void insertBouquet();
    void renameBouquet();
    void sortSection();
    void collapseTree();
    void expandTree();
    void sortEntriesByColumn(int column);
    void sortEntries();
    void updateCounters();

    void buildLayout();
    void buildStatusBar();
    void connectCommands();
    void readWindowState();
    void writeWindowState();
    void readOptions();
    void showProfilePanels();
    void applyColours(int display, int splitter);
    void setStatusPanel(int panel, const QString &text);
    // Status-bar panels 2 to 4 from the set: its delivery, its settings type
    // and its parental-control mode.
    void showDelivery();
    void showSettingsType();
    void showParentalControl();
    // The title names the folder of the set on show, once there is one.
    void showSetTitle();
    // Tells in the status bar what was done, for a while.
    void showStatusMessage(const QString &text);
    // Puts the set on show first in Recent sets.
    void rememberSet();
    // A set received from another profile than the active one offers to switch to it.
    void offerReceivingProfile();
    void fillRecentSets();

    void onServicesReset();
    void onShownBouquetChanged();
    void onTreeReset();
    void syncTreeSelection();
    void showTreeBouquet(const QModelIndex &current);
    // Shows the bouquet a sub-bouquet entry points to: a bouquet of the tree
    // there, any other file read-only in the details list.
    void showSubBouquet(const QString &fileName);
    // A double click on a sub-bouquet entry of the details list shows it.
    void showEntrySubBouquet(const QModelIndex &index);
    void fillSatelliteFilter();
    void restoreServiceSelection(ServiceId serviceId);
    // Puts the frame wholly on the screen, as far as the frame is known.
    void fitFrameOntoScreen();
    // What the window manager's frame adds at each side.
    [[nodiscard]] QMargins frameMargins() const;

    Settings &m_settings;
    // The dialogs the window asks through, unless it was given a Ui.
    std::unique_ptr<DialogUi> m_dialogUi;
    Context m_context;
    std::unique_ptr<FileSet> m_set;
    // The set's history of edits; the set owns it.
    EditHistory *m_history = nullptr;
    std::unique_ptr<ServicesView> m_servicesView;
    MainActions *m_actions = nullptr;
    std::unique_ptr<MainLists> m_lists;
    DeleteActions *m_deleteActions = nullptr;
    ServiceDialogs *m_serviceDialogs = nullptr;
    ZapActions *m_zapActions = nullptr;
    VersionActions *m_versionActions = nullptr;
    ClipboardActions *m_clipboardActions = nullptr;
    FormLog *m_formLog = nullptr;
    ReceiverConnectionTester *m_connectionTester = nullptr;
    LanguageActions *m_languageActions = nullptr;
    FormOptions *m_formOptions = nullptr;
    FormFtp *m_formFtp = nullptr;
    RecentSets m_recentSets;

    ServicesModel *m_servicesModel = nullptr;
    DetailsModel *m_detailsModel = nullptr;
    DetailsSorting *m_detailsSorting = nullptr;
    BouquetTreeModel *m_treeModel = nullptr;

    QToolBar *m_toolBar = nullptr;
    QSplitter *m_splitter1 = nullptr;
    QSplitter *m_splitter2 = nullptr;
    QFrame *m_panelL = nullptr;
    QFrame *m_panelRL = nullptr;
    QFrame *m_panelRR = nullptr;
    ServicesListView *m_lvServ = nullptr;
    QTreeView *m_lvDet = nullptr;
    FillingColumn *m_detailsNames = nullptr;
    QTreeView *m_tv = nullptr;
    QComboBox *m_cbTVRadio = nullptr;
    QComboBox *m_cbSatName = nullptr;
    QLineEdit *m_ePackage = nullptr;
    QLabel *m_detailsTitle = nullptr;
    QLabel *m_lDetName = nullptr;
    QLabel *m_lServT = nullptr;
    QLabel *m_lServD = nullptr;
    QLabel *m_lDetT = nullptr;
    QLabel *m_lBouqT = nullptr;
    QLabel *m_statusPanels[6] = {};

    // Options read at start.
    bool m_showServiceDetails = true;
    bool m_sortUseServicename = true;
    bool m_showDetailsHint = true;
    bool m_confirmBeforeSort = true;
    bool m_saveTvRadio = false;

    bool m_syncingTree = false;
    bool m_shownBefore = false;
    // The frame the window was last fitted with.
    QMargins m_fittedFrame;
    bool m_filterBusy = false;
    QSet<Section> m_collapsedSections;
};

} // namespace kestrow
