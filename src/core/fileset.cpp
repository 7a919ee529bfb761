#include "core/fileset.h"

#include "core/bouquetdetails.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "core/programlog.h"
#include "core/ui.h"

#include <QSet>

#include <algorithm>
#include <set>

namespace kestrow {

namespace {

QStringList sortedTypes(QStringList types)
{
    types.sort(Qt::CaseInsensitive);
    return types;
}

void sortByCaption(BouquetSection &section)
{
    std::stable_sort(section.children.begin(), section.children.end(), [](const BouquetNode &a, const BouquetNode &b) {
        return QString::compare(a.caption, b.caption, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

FileSet::FileSet(ProgramLog &log, Messages &messages, Ui &ui, QObject *parent)
    : QObject(parent)
    , m_log(log)
    , m_messages(messages)
    , m_ui(ui)
{ }

QString FileSet::msg(const QString &text, const QStringList &values, const QString &formName) const
{
    return m_messages.FormatMsg(formName, text, values);
}

void FileSet::WriteLog(char severity, const QString &text) const
{
    m_log.WriteLog(severity, text);
}

void FileSet::logMsg(char severity, const QString &text, const QStringList &values) const
{
    m_log.WriteLog(severity, msg(text, values));
}

void FileSet::SetFileSetState(const QString &state)
{
    if (state == QLatin1String("off"))
        setState(State::Off);
    else if (state == QLatin1String("loaded"))
        setState(State::Loaded);
    else if (state == QLatin1String("changed"))
        setState(State::Changed);
    else
        m_ui.error(QStringLiteral("Internal error: invalid option passed for menu settings"));
}

void FileSet::setState(State state)
{
    m_state = state;
    emit fileSetStateChanged(state);
}

void FileSet::SetSettingsType(int version)
{
    if (version == 2) {
        SettingsVersion = 2;
        ServicesFileName = QStringLiteral("services");
        TvIndexFileName = QStringLiteral("userbouquets.tv.epl");
        RadioIndexFileName = QStringLiteral("userbouquets.radio.epl");
    } else {
        SettingsVersion = 3;
        ServicesFileName = QStringLiteral("lamedb");
        TvIndexFileName = QStringLiteral("bouquets.tv");
        RadioIndexFileName = QStringLiteral("bouquets.radio");
    }
    emit statusTextChanged(4, QStringLiteral("Parental control: Blacklist"));
    emit statusTextChanged(3, QStringLiteral("Settings-type ") + QString::number(SettingsVersion));
}

QString FileSet::ServTypeText(qint32 type) const
{
    const QString number = QString::number(type);
    if (TVTypes.contains(number, Qt::CaseInsensitive))
        return QStringLiteral("TV");
    if (RDTypes.contains(number, Qt::CaseInsensitive))
        return QStringLiteral("Radio");
    return QStringLiteral("Data");
}

void FileSet::setTypeLists(const QStringList &tvTypes, const QStringList &radioTypes)
{
    TVTypes = sortedTypes(tvTypes);
    RDTypes = sortedTypes(radioTypes);
}

bool FileSet::ValidateFields(const QString &sourceLabel, QByteArrayView line, QByteArrayView pattern,
    const ReferenceFields &fields, qint32 *values) const
{
    const auto fail = [&](const QString &message, const QStringList &values) {
        logMsg('e', message, values);
        WriteLog('e', sourceLabel);
        WriteLog('e', QString::fromUtf8(line));
        return false;
    };
    if (fields.size() < pattern.size())
        return fail(QStringLiteral("Invalid line in settings found and skipped: not enough parameters:"), {});
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QByteArrayView field = fields.at(i);
        switch (pattern.at(i)) {
        case 'S':
            if (field.trimmed().isEmpty())
                return fail(QStringLiteral("Invalid line in settings found and skipped: missing parameter %"),
                    {QString::number(i + 1)});
            break;
        case 'L':
            // A delivery letter: the writer puts back one character, so a longer
            // field would come back as other values.
            if (field.size() != 1 || !QChar::isLetter(static_cast<char16_t>(field.at(0))))
                return fail(
                    QStringLiteral("Invalid line in settings found and skipped: missing or invalid letter parameter %"),
                    {QString::number(i + 1)});
            break;
        case 'H': {
            const auto value = field.isEmpty() ? std::nullopt : numbers::parseHex(field);
            if (!value)
                return fail(
                    QStringLiteral(
                        "Invalid line in settings found and skipped: missing or invalid not-hexadecimal parameter %"),
                    {QString::number(i + 1)});
            if (values)
                values[i] = *value;
            break;
        }
        case 'N': {
            const auto value = field.isEmpty() ? std::nullopt : numbers::parseDecimal(field);
            if (!value)
                return fail(
                    QStringLiteral(
                        "Invalid line in settings found and skipped: missing or invalid not-numeric parameter %"),
                    {QString::number(i + 1)});
            if (values)
                values[i] = *value;
            break;
        }
        default: break;
        }
    }
    return true;
}

bool FileSet::NewUserBouquet(char section, BouquetNodeData &result) const
{
    const char letter = static_cast<char>(QChar::toUpper(static_cast<char16_t>(section)));
    result.Locked = false;
    const BouquetSection *owner = tree.section(letter);
    const QList<BouquetNode> none;
    const QList<BouquetNode> &children = owner ? owner->children : none;

    if (letter == 'T' || letter == 'R') {
        const QString kind = letter == 'T' ? QStringLiteral("tv") : QStringLiteral("radio");
        QSet<QString> fileNames;
        QSet<qint32> numbers;
        for (const BouquetNode &node : children) {
            fileNames.insert(node.data.FileName);
            numbers.insert(node.data.SetNr);
        }
        // A sub-bouquet's file is written back too; a new bouquet must not take its name.
        for (const LinkedBouquetFile &file : linkedBouquetFiles)
            fileNames.insert(file.fileName);
        QString candidate;
        for (int number = 0xACE00; number <= 0xFFFFF; ++number) {
            const QString name = QStringLiteral("userbouquet.") + QString::number(number, 16) + QLatin1Char('.') + kind;
            if (!fileNames.contains(name)) {
                candidate = name;
                break;
            }
        }
        if (candidate.isEmpty()) {
            m_ui.error(msg(QStringLiteral("Maximum number of 340.479 % user bouquets reached."), {kind}));
            return false;
        }
        for (qint32 setNr = 0; setNr <= 1000; ++setNr) {
            if (!numbers.contains(setNr)) {
                result.FileName = candidate;
                result.SetNr = setNr;
                return true;
            }
        }
        m_ui.error(
            msg(QStringLiteral("No new bouquet possible. Maximum number of 1001 % user bouquets is reached."), {kind}));
        return false;
    }
    if (letter == 'P') {
        QSet<qint32> numbers;
        for (const BouquetNode &node : children)
            numbers.insert(node.data.SetNr);
        for (qint32 setNr = -1; setNr >= -999; --setNr) {
            if (!numbers.contains(setNr)) {
                result.FileName.clear();
                result.SetNr = setNr;
                return true;
            }
        }
        m_ui.error(msg(QStringLiteral("No new bouquet possible. Maximum number of 1000 bouquets is reached.")));
        return false;
    }
    return false;
}

EntryTable &FileSet::entryTable(char section)
{
    switch (section) {
    case 'T': return cdsFTV;
    case 'R': return cdsFRD;
    default: return cdsFBQ;
    }
}

const EntryTable &FileSet::entryTable(char section) const
{
    return const_cast<FileSet *>(this)->entryTable(section);
}

void FileSet::showBouquet(char section, qint32 setNr)
{
    if (ShownSection != 0)
        StoreShownBouquet();
    const BouquetNode *node = tree.node(section, setNr);
    ShownSection = section;
    ShownSetNr = setNr;
    ShownFileName = node ? node->data.FileName : QString();
    ShownBouquetName = node ? node->caption : QString();
    FillBouquetDetails();
}

void FileSet::FillBouquetDetails()
{
    shownRows.clear();
    if (ShownSection != 0) {
        const EntryTable &table = entryTable(ShownSection);
        for (const int row : table.rowsOfBouquet(ShownSetNr))
            shownRows.push_back(table.at(row));
    }
    DetailsSortDescending = false;
    DetailsSortColumn = 999;
    // A bouquet as the receiver scanned it is shown by name; that is no change.
    if (ShownSection == 'P' && ShownSetNr >= 0)
        (void)BouquetDetails::sortRows(*this);
    ShownBouquetModified = false;
    emit shownBouquetChanged();
}

void FileSet::StoreShownBouquet()
{
    if (ShownSection == 0)
        return;
    EntryTable &table = entryTable(ShownSection);
    const qint32 oldSetNr = ShownSetNr;
    table.removeIf([oldSetNr](const BouquetEntry &entry) { return entry.SetNr == oldSetNr; });
    if (ShownSection == 'P' && ShownSetNr >= 0 && ShownBouquetModified) {
        BouquetNodeData fresh;
        fresh.SetNr = ShownSetNr;
        if (NewUserBouquet('P', fresh)) {
            if (BouquetNode *node = tree.node('P', oldSetNr))
                node->data.SetNr = fresh.SetNr;
            ShownSetNr = fresh.SetNr;
            emit treeChanged();
        }
    }
    qint32 seqNr = 0;
    for (BouquetEntry &row : shownRows) {
        row.SeqNr = seqNr++;
        row.SetNr = ShownSetNr;
        table.append(row);
    }
    ShownBouquetModified = false;
}

void FileSet::clearShownBouquet()
{
    ShownSection = 0;
    ShownSetNr = 0;
    ShownBouquetModified = false;
    ShownBouquetName.clear();
    ShownFileName.clear();
    shownRows.clear();
    emit shownBouquetChanged();
}

FileSet::KeptEntryCounts FileSet::keptEntryCounts() const
{
    KeptEntryCounts counts;
    for (const EntryTable *table : {&cdsFTV, &cdsFRD}) {
        for (const BouquetEntry &entry : *table) {
            if (entry.T == 'x')
                ++counts.streams;
            else if (entry.T == 'b')
                ++counts.subBouquets;
            else if (entry.T == 's')
                ++counts.withoutService;
        }
    }
    return counts;
}

void FileSet::clearSet()
{
    m_transponders.clear();
    m_services.clear();
    LastAceNr = 0;
    m_keptLocks.clear();
    m_alternatives.clear();
    linkedBouquetFiles.clear();
    m_positions.clear();
    cdsFTV.clear();
    cdsFRD.clear();
    cdsFBQ.clear();
    IndexEntryPrefix.clear();
    IndexEntrySuffix.clear();
    clearShownBouquet();
    tree.clear();
    m_delivery = Delivery::Satellite;
    ServicesVersion4 = false;
    HasLamedb5 = false;
    emit treeChanged();
    emit servicesReset();
    emit statusTextChanged(2, SettingsVersion == 2 ? msg(QStringLiteral("Satellite")) : QString());
}

void FileSet::beginServicesLoad(int expectedCount)
{
    m_services.reserve(m_services.size() + expectedCount);
    m_services.setIndexing(false);
}

void FileSet::loadService(Service &&service)
{
    m_services.append(std::move(service));
}

void FileSet::endServicesLoad()
{
    m_services.setIndexing(true);
}

QList<ServiceId> FileSet::insertServices(std::vector<Service> services)
{
    QList<ServiceId> ids;
    ids.reserve(static_cast<qsizetype>(services.size()));
    // No reserve here: adding one service at a time must not reallocate each time.
    for (Service &service : services) {
        ids.append(service.servAceNr);
        LastAceNr = std::max(LastAceNr, service.servAceNr);
        m_services.append(std::move(service));
    }
    if (!ids.isEmpty())
        emit servicesInserted(ids);
    return ids;
}

RemovedServices FileSet::removeServices(const QList<ServiceId> &ids)
{
    RemovedServices removed;
    removed.positions.reserve(static_cast<size_t>(ids.size()));
    for (const ServiceId id : ids) {
        const int row = m_services.findAceNr(id);
        if (row >= 0)
            removed.positions.push_back(row);
    }
    std::sort(removed.positions.begin(), removed.positions.end());
    removed.positions.erase(std::unique(removed.positions.begin(), removed.positions.end()), removed.positions.end());
    if (removed.positions.empty())
        return removed;
    removed.services = m_services.take(removed.positions);
    QList<ServiceId> gone;
    gone.reserve(static_cast<qsizetype>(removed.services.size()));
    for (const Service &service : removed.services)
        gone.append(service.servAceNr);
    emit servicesRemoved(gone);
    return removed;
}

void FileSet::restoreServices(const RemovedServices &removed)
{
    if (removed.services.empty())
        return;
    QList<ServiceId> ids;
    ids.reserve(static_cast<qsizetype>(removed.services.size()));
    for (const Service &service : removed.services)
        ids.append(service.servAceNr);
    m_services.insertAt(removed.positions, removed.services);
    emit servicesInserted(ids);
}

void FileSet::addTransponder(Transponder transponder)
{
    m_transponders.insert(std::move(transponder));
}

void FileSet::addPosition(Position position)
{
    m_positions.insert(std::move(position));
}

void FileSet::namePosition(qint32 pos, const QString &name)
{
    const int row = m_positions.find(pos);
    if (row >= 0)
        m_positions.update(row, [&name](Position &position) { position.PosName = name; });
    else
        m_positions.insert(Position {pos, numbers::formatPosition(pos), name});
}

void FileSet::keepLock(LockEntry lock)
{
    m_keptLocks.append(std::move(lock));
}

void FileSet::removeKeptLocks(const std::vector<bool> &rows)
{
    std::vector<LockEntry> kept;
    kept.reserve(static_cast<size_t>(m_keptLocks.size()));
    for (int row = 0; row < m_keptLocks.size(); ++row) {
        if (!rows[static_cast<size_t>(row)])
            kept.push_back(m_keptLocks.at(row));
    }
    m_keptLocks.clear();
    for (LockEntry &lock : kept)
        m_keptLocks.append(std::move(lock));
}

void FileSet::addAlternative(Alternative alternative)
{
    m_alternatives.append(std::move(alternative));
}

void FileSet::tablesRefilled()
{
    emit treeChanged();
    emit servicesReset();
}

void FileSet::setCaption(const QString &caption)
{
    emit captionChanged(caption);
}

void FileSet::useCableDelivery()
{
    m_delivery = Delivery::Cable;
    emit statusTextChanged(2, msg(QStringLiteral("Cable")));
}

void FileSet::useWhitelist()
{
    BlacklistMode = false;
    emit statusTextChanged(4, QStringLiteral("Parental control: Whitelist"));
}

bool FileSet::renameBouquet(Section section, qint32 setNr, const QString &caption)
{
    const char letter = sectionLetter(section);
    BouquetNode *node = tree.node(letter, setNr);
    if (!node || node->caption == caption)
        return false;
    node->caption = caption;
    // The strip above the details list names the bouquet on show.
    if (ShownSection == letter && ShownSetNr == setNr)
        ShownBouquetName = caption;
    BouquetSection *providers = section == Section::Provider ? tree.section(letter) : nullptr;
    if (providers)
        sortByCaption(*providers);
    emit bouquetRenamed(section, setNr);
    if (providers)
        emit bouquetsMoved(section);
    return true;
}

void FileSet::addBouquet(Section section, BouquetNode node)
{
    BouquetSection *owner = tree.section(sectionLetter(section));
    if (!owner)
        return;
    const qint32 setNr = node.data.SetNr;
    owner->children.append(std::move(node));
    if (section == Section::Provider)
        sortByCaption(*owner);
    emit bouquetAdded(section, setNr);
}

void FileSet::sortBouquets(Section section)
{
    BouquetSection *owner = tree.section(sectionLetter(section));
    if (!owner)
        return;
    sortByCaption(*owner);
    emit bouquetsMoved(section);
}

int FileSet::removeEntriesWithoutService()
{
    // The rows on show go back into their table first, so they are cleaned too.
    const char shownSection = ShownSection;
    StoreShownBouquet();
    int removed = 0;
    for (const Section section : {Section::Tv, Section::Radio}) {
        EntryTable &table = entryTable(sectionLetter(section));
        std::set<qint32> bouquets;
        for (const BouquetEntry &entry : table) {
            if (entry.T == 's')
                bouquets.insert(entry.SetNr);
        }
        removed += table.removeIf([](const BouquetEntry &entry) { return entry.T == 's'; });
        for (const qint32 setNr : bouquets)
            emit entriesRemoved(section, setNr);
    }
    if (shownSection != 0)
        FillBouquetDetails();
    return removed;
}

void FileSet::reorderShownRows(const std::vector<int> &order)
{
    std::vector<BouquetEntry> sorted;
    sorted.reserve(order.size());
    for (const int old : order)
        sorted.push_back(shownRows[static_cast<size_t>(old)]);
    shownRows = std::move(sorted);
    emit shownRowsChanged();
}

} // namespace kestrow
