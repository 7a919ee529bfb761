#pragma once

#include "core/alternative.h"
#include "core/bouquettree.h"
#include "core/entrytable.h"
#include "core/linkedbouquetfile.h"
#include "core/lockentry.h"
#include "core/positiontable.h"
#include "core/reference.h"
#include "core/removedservices.h"
#include "core/satellitetransponder.h"
#include "core/section.h"
#include "core/servicetable.h"
#include "core/table.h"
#include "core/transpondertable.h"

#include <QObject>
#include <QStringList>

#include <vector>

namespace kestrow {

class Messages;
class ProgramLog;
class Ui;

// A loaded file-set: its tables, the bouquet tree, the bouquet on show and
// the state values every command shares. The window owns one and shows it;
// readers, writers and commands work on it and ask the user through Ui.
class FileSet : public QObject
{
    Q_OBJECT

public:
    enum class State { Off, Loaded, Changed };
    // How the services file's transponders are received; cable only for a
    // version-2 file with cable transponders.
    enum class Delivery { Satellite, Cable };

    // In-memory copies of the options the readers and writers consult.
    struct Options
    {
        bool AllowDuplicates = false;
        bool AcceptServicesVersion4 = true;
        // Receiver directories of the active connection, used in lines that name files there.
        QString PathServices = QStringLiteral("/var/tuxbox/config/enigma/");
        QString PathUserBouquets = QStringLiteral("/var/tuxbox/config/enigma/");
    };

    FileSet(ProgramLog &log, Messages &messages, Ui &ui, QObject *parent = nullptr);

    Table<SatelliteTransponder> cdsSatXML;
    EntryTable cdsFBQ;
    EntryTable cdsFTV;
    EntryTable cdsFRD;
    ServiceTable cdsServComp;

    // Sub-bouquet and alternatives files the bouquets point to, kept whole.
    QList<LinkedBouquetFile> linkedBouquetFiles;

    BouquetTree tree;
    // The rows of the bouquet on show: its working copy between fills.
    std::vector<BouquetEntry> shownRows;

    QString SetDirectory;
    int SettingsVersion = 3;
    QString ServicesFileName = QStringLiteral("lamedb");
    QString TvIndexFileName = QStringLiteral("bouquets.tv");
    QString RadioIndexFileName = QStringLiteral("bouquets.radio");
    // The services file was read with the version-4 header and is written back so.
    bool ServicesVersion4 = false;
    // The set keeps a `lamedb5` beside (or instead of) `lamedb`; a save writes both.
    bool HasLamedb5 = false;
    QByteArray IndexEntryPrefix;
    QByteArray IndexEntrySuffix;
    qint32 LastAceNr = 0;
    qint32 HighestServiceNr = 0;
    bool BlacklistMode = true;
    bool OpenWithoutDialog = false;
    char ShownSection = 0;
    qint32 ShownSetNr = 0;
    bool ShownBouquetModified = false;
    QString ShownBouquetName;
    QString ShownFileName;
    // Sort state of the rows on show; 999 (none yet) after every fill.
    int DetailsSortColumn = 999;
    bool DetailsSortDescending = false;
    QStringList TVTypes {QStringLiteral("1"), QStringLiteral("4")};
    QStringList RDTypes {QStringLiteral("2")};
    Options options;

    // The services of the set, in the order of the services file.
    [[nodiscard]] const ServiceTable &services() const { return m_services; }

    // Reading a services file: indexing is off from beginServicesLoad to
    // endServicesLoad (the indexes are built once at the end), and neither
    // loading nor updateLoadedService sends events: whoever opens the set
    // announces it whole with tablesRefilled().
    void beginServicesLoad(int expectedCount);
    void loadService(Service &&service);
    void endServicesLoad();
    template<typename Change>
    void updateLoadedService(ServiceId id, Change change)
    {
        const int row = m_services.findAceNr(id);
        if (row >= 0)
            m_services.update(row, change);
    }

    // Adds services at the end of the set; each keeps its id (servAceNr),
    // which must be new to the set. LastAceNr follows. Returns the ids.
    QList<ServiceId> insertServices(std::vector<Service> services);
    // Takes the services with these ids out of the set (unknown ids are
    // skipped) and returns them with their positions for restoreServices.
    RemovedServices removeServices(const QList<ServiceId> &ids);
    // Puts removed services back where they were: the exact undo of removeServices.
    void restoreServices(const RemovedServices &removed);
    // Changes a service through change(Service &); the indexes follow a
    // changed key. The id must stay. False when there is no such service.
    template<typename Change>
    bool updateService(ServiceId id, Change change)
    {
        const int row = m_services.findAceNr(id);
        if (row < 0)
            return false;
        m_services.update(row, change);
        emit servicesChanged({id});
        return true;
    }
    // Changes several services alike; one event for all of them.
    template<typename Change>
    void updateServices(const QList<ServiceId> &ids, Change change)
    {
        QList<ServiceId> changed;
        changed.reserve(ids.size());
        for (const ServiceId id : ids) {
            const int row = m_services.findAceNr(id);
            if (row >= 0) {
                m_services.update(row, change);
                changed.append(id);
            }
        }
        if (!changed.isEmpty())
            emit servicesChanged(changed);
    }

    // Transponders of the services file, as read.
    [[nodiscard]] const TransponderTable &transponders() const { return m_transponders; }
    // Keeps the first transponder of a key.
    void addTransponder(Transponder transponder);
    // Orbital positions and their names.
    [[nodiscard]] const PositionTable &positions() const { return m_positions; }
    // Adds a position unless it is known already.
    void addPosition(Position position);
    // Gives a position its name, adding the position when it is not known.
    void namePosition(qint32 pos, const QString &name);

    // Parental-control lines not tied to a loaded service or bouquet, kept
    // as read and written back.
    [[nodiscard]] const Table<LockEntry> &keptLocks() const { return m_keptLocks; }
    void keepLock(LockEntry lock);
    // Removes the kept lines whose row is marked in `rows` (one mark per row).
    void removeKeptLocks(const std::vector<bool> &rows);
    // References of the alternatives files the bouquets point to.
    [[nodiscard]] const Table<Alternative> &alternatives() const { return m_alternatives; }
    void addAlternative(Alternative alternative);

    [[nodiscard]] ProgramLog &log() const { return m_log; }
    [[nodiscard]] Messages &messages() const { return m_messages; }
    [[nodiscard]] Ui &ui() const { return m_ui; }

    // The text of a message for a form, translated and filled.
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {},
        const QString &formName = QStringLiteral("FormMain")) const;
    void WriteLog(char severity, const QString &text) const;
    // Logs a message made with msg().
    void logMsg(char severity, const QString &text, const QStringList &values = {}) const;

    // "off", "loaded" or "changed"; anything else is an internal error.
    void SetFileSetState(const QString &state);
    void setState(State state);
    [[nodiscard]] State fileSetState() const { return m_state; }
    [[nodiscard]] bool hasUnsavedChanges() const { return m_state == State::Changed; }

    void SetSettingsType(int version);
    [[nodiscard]] QString ServTypeText(qint32 type) const;
    void setTypeLists(const QStringList &tvTypes, const QStringList &radioTypes);

    // Checks fields against a pattern of S (not blank), L (one letter), H
    // (hexadecimal within 32 bits) and N (decimal within 32 bits); logs why a
    // line fails.
    // When `values` is given, it receives the number of every H and N field
    // at the field's index (the others are left alone).
    [[nodiscard]] bool ValidateFields(const QString &sourceLabel, QByteArrayView line, QByteArrayView pattern,
        const ReferenceFields &fields, qint32 *values = nullptr) const;

    // A free file name and number for a new bouquet of the section.
    [[nodiscard]] bool NewUserBouquet(char section, BouquetNodeData &result) const;

    // Entries of the user bouquets that the program keeps as read or
    // without their service, counted for the open's summary.
    struct KeptEntryCounts
    {
        int streams = 0;
        int subBouquets = 0;
        int withoutService = 0;
    };
    [[nodiscard]] KeptEntryCounts keptEntryCounts() const;

    [[nodiscard]] EntryTable &entryTable(char section);
    [[nodiscard]] const EntryTable &entryTable(char section) const;

    // Makes a bouquet the one on show and fills its rows from its table.
    void showBouquet(char section, qint32 setNr);
    void FillBouquetDetails();
    // Writes the rows on show back into the bouquet's table.
    void StoreShownBouquet();
    // Forgets the bouquet on show without storing it.
    void clearShownBouquet();

    // Empties what opening a set empties.
    void clearSet();
    // Ends filling the tables from files (or giving up half-way): every list
    // shows them afresh.
    void tablesRefilled();

    // The window caption for the set.
    void setCaption(const QString &caption);
    [[nodiscard]] Delivery delivery() const { return m_delivery; }
    // The services file holds cable transponders: they are written in the
    // cable form, and the status bar says so.
    void useCableDelivery();
    // The set's parental control is a whitelist. The blacklist is what every
    // settings type starts with (SetSettingsType).
    void useWhitelist();

    // Bouquet operations: each keeps the tree in its order and the bouquet on
    // show in step, and announces what changed.
    // Gives a bouquet a new caption, taken as entered; Providers stay in
    // alphabetical order. False when there is no such bouquet or the caption
    // is the same.
    bool renameBouquet(Section section, qint32 setNr, const QString &caption);
    // Adds a bouquet at the end of its section (Providers: in alphabetical order).
    void addBouquet(Section section, BouquetNode node);
    // Puts the bouquets of a section in order of caption without regard to case.
    void sortBouquets(Section section);
    // Removes the entries of the user bouquets whose service is not in the
    // services file, the rows on show included; returns how many went.
    int removeEntriesWithoutService();
    // Puts the rows on show in a new order: order[i] is the old row of row i.
    void reorderShownRows(const std::vector<int> &order);

signals:
    void fileSetStateChanged(kestrow::FileSet::State state);
    // Status-bar panels: 2 delivery, 3 settings type, 4 parental-control mode.
    void statusTextChanged(int panel, const QString &text);
    void shownBouquetChanged();
    // The rows on show were reordered or edited; the bouquet on show is the same.
    void shownRowsChanged();
    // The tree was emptied or refilled as a whole.
    void treeChanged();
    void bouquetAdded(kestrow::Section section, qint32 setNr);
    void bouquetRenamed(kestrow::Section section, qint32 setNr);
    // The bouquets of a section were put in another order.
    void bouquetsMoved(kestrow::Section section);
    void entriesRemoved(kestrow::Section section, qint32 setNr);
    // Services were added at the end of the set or put back where they were.
    void servicesInserted(const QList<qint32> &ids);
    // Services left the set.
    void servicesRemoved(const QList<qint32> &ids);
    // Fields of these services changed; their ids stayed.
    void servicesChanged(const QList<qint32> &ids);
    // The services were emptied or refilled as a whole (open, version switch).
    void servicesReset();
    void captionChanged(const QString &caption);

private:
    ProgramLog &m_log;
    Messages &m_messages;
    Ui &m_ui;
    State m_state = State::Off;
    Delivery m_delivery = Delivery::Satellite;
    ServiceTable m_services;
    TransponderTable m_transponders;
    PositionTable m_positions;
    Table<LockEntry> m_keptLocks;
    Table<Alternative> m_alternatives;
};

} // namespace kestrow
