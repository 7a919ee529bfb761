#include "exchange/listimport.h"

#include "core/bouquettree.h"
#include "core/bytewriter.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/newuserbouquet.h"
#include "core/text.h"
#include "edit/changeservicescommand.h"
#include "edit/edithistory.h"
#include "edit/entriesfollowservices.h"
#include "edit/insertbouquetcommand.h"
#include "edit/insertservicescommand.h"
#include "exchange/listcells.h"
#include "exchange/servicecellwriter.h"

#include <QHash>

#include <array>
#include <limits>
#include <vector>

namespace kestrow {

namespace {

// The line of the file a list line came from: the heading is line 1.
constexpr int FirstLineNumber = 2;

Section sectionOfKind(const QByteArray &kind)
{
    if (kind == "User Bouquets TV")
        return Section::Tv;
    if (kind == "User Bouquets Radio")
        return Section::Radio;
    return Section::Provider;
}

char deliveryAt(qint32 position)
{
    constexpr qint32 Terrestrial = 8888;
    constexpr qint32 Cable = 9999;
    return position == Terrestrial ? 't' : position == Cable ? 'c' : 's';
}

// The services a list adds and changes, gathered before anything is done so
// that the whole import is one command.
class ServiceChanges
{
public:
    explicit ServiceChanges(const FileSet &set)
        : m_set(set)
        , m_nextId(set.lastServiceId().next())
    { }

    // The id of the line's service, added or written again from its cells.
    ServiceId take(const QByteArray &line, const listcells::Cells &cells, int offset, ListImport::Counts &counts)
    {
        const ServiceKey key = listcells::keyOfCells(cells, offset);
        if (const auto added = m_addedByKey.constFind(key); added != m_addedByKey.cend()) {
            listcells::applyCells(m_added[*added], cells, offset);
            ++counts.modified;
            return m_added[*added].id;
        }
        const int row = m_set.services().findKey(key);
        if (row >= 0) {
            const ServiceId id = m_set.services().at(row).id;
            m_modified[id] = {line, offset};
            ++counts.modified;
            return id;
        }
        Service service;
        listcells::applyCells(service, cells, offset);
        service.setTransponderExtra(":2:0");
        service.delivery = deliveryAt(service.position);
        service.id = m_nextId;
        m_nextId = m_nextId.next();
        m_addedByKey.insert(key, m_added.size());
        m_added.push_back(std::move(service));
        ++counts.added;
        return m_added.back().id;
    }

    // The children of `command` that make the changes; entries that name a
    // renamed service take its new name.
    void build(const Context &context, EditHistory &history, QUndoCommand *command)
    {
        if (!m_added.empty())
            new InsertServicesCommand(history.set(), std::move(m_added), command);
        if (m_modified.isEmpty())
            return;
        // The records are made here once; the command puts them in place on
        // every redo, which finds the services as they are now. Only the
        // services the list changes are written again: a list read back
        // unchanged is no edit.
        QHash<ServiceId, Service> records;
        records.reserve(m_modified.size());
        ServiceCellWriter cells(m_set);
        const auto differ = [&cells](const Service &a, const Service &b) {
            ByteWriter first;
            ByteWriter second;
            cells.append(first, a);
            cells.append(second, b);
            return first.written() != second.written();
        };
        QHash<ServiceId, QString> renamed;
        for (auto it = m_modified.cbegin(); it != m_modified.cend(); ++it) {
            const Service &before = m_set.services().at(m_set.services().findId(it.key()));
            Service after = before;
            it->applyTo(after);
            if (!differ(after, before))
                continue;
            if (after.name() != before.name())
                renamed.insert(it.key(), after.name());
            records.insert(it.key(), std::move(after));
        }
        if (records.isEmpty())
            return;
        const ChangeServicesCommand::Change change
            = [records](Service &service) { service = *records.constFind(service.id); };
        if (renamed.isEmpty()) {
            new ChangeServicesCommand(history.set(), records.keys(), change, command);
            return;
        }
        EntriesFollowServices::change(
            context, history, command, records.keys(), change, [renamed](BouquetEntry &entry) {
                const auto name = renamed.constFind(entry.serviceId);
                if (name == renamed.cend() || entry.kind != EntryKind::Service)
                    return false;
                entry.name = *name;
                return true;
            });
    }

private:
    // A line of the list and where its service's cells start.
    struct ListedLine
    {
        QByteArray line;
        int offset = 0;

        void applyTo(Service &service) const
        {
            QByteArray unquoted;
            listcells::applyCells(service, listcells::cellsOf(line, unquoted), offset);
        }
    };

    const FileSet &m_set;
    ServiceId m_nextId;
    std::vector<Service> m_added;
    QHash<ServiceKey, size_t> m_addedByKey;
    // The known services the list writes again, with their last line.
    QHash<ServiceId, ListedLine> m_modified;
};

// The bouquets a bouquets list makes: a new one wherever the bouquet number
// changes from one good line to the next.
class NewBouquets
{
public:
    NewBouquets(const Context &context, const FileSet &set)
        : m_context(context)
        , m_set(set)
    { }

    // Starts a bouquet for a line when its number or kind differs from the
    // last one's (TV and Radio bouquets are numbered apart, so the first
    // Radio bouquet may have the number of the last TV one); false when no
    // file name or number is free (the user was told).
    bool follow(const listcells::Cells &cells)
    {
        const QByteArray number = cells.value(0).toByteArray();
        const QByteArray kind = cells.value(2).toByteArray();
        if (m_current && number == m_currentNumber && kind == m_currentKind)
            return true;
        const Section section = sectionOfKind(kind);
        BouquetNodeData data;
        if (!newUserBouquet(m_context, m_set, section, data, m_taken[index(section)], m_takenFiles))
            return false;
        m_taken[index(section)].insert(data.number);
        if (!data.fileName.isEmpty())
            m_takenFiles.insert(data.fileName);
        m_bouquets.push_back(
            {section, BouquetNode {text::withoutControlCharacters(QString::fromUtf8(cells.value(3))), data}});
        m_current = true;
        m_currentNumber = number;
        m_currentKind = kind;
        return true;
    }

    void add(const listcells::Cells &cells, ServiceId service)
    {
        Bouquet &bouquet = m_bouquets.back();
        BouquetEntry entry;
        const ServiceKey key = listcells::keyOfCells(cells, listcells::BouquetServiceOffset);
        entry.name = CleanServiceName(text::withoutControlBytes(cells.value(listcells::BouquetServiceOffset)));
        entry.sid = key.sid;
        entry.dvbNamespace = key.dvbNamespace;
        entry.tsid = key.tsid;
        entry.onid = key.onid;
        entry.serviceType = key.type;
        entry.serviceId = service;
        bouquet.node.entries.push_back(std::move(entry));
    }

    void build(FileSet &set, QUndoCommand *command)
    {
        // Providers keep their order of caption; user bouquets go to the end of their section.
        for (Bouquet &bouquet : m_bouquets)
            new InsertBouquetCommand(
                set, bouquet.section, std::numeric_limits<int>::max(), std::move(bouquet.node), command);
    }

private:
    struct Bouquet
    {
        Section section;
        BouquetNode node;
    };

    [[nodiscard]] static size_t index(Section section) { return static_cast<size_t>(section); }

    const Context &m_context;
    const FileSet &m_set;
    std::vector<Bouquet> m_bouquets;
    std::array<QSet<qint32>, 3> m_taken;
    QSet<QString> m_takenFiles;
    bool m_current = false;
    QByteArray m_currentNumber;
    QByteArray m_currentKind;
};

} // namespace

std::optional<ListImport> ListImport::parse(const QByteArray &text)
{
    QByteArray content = text;
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    QList<QByteArray> lines = content.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // The line break after the last line ends no further line.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (lines.size() < 2)
        return std::nullopt;
    const QByteArray headingLine = lines.takeFirst();
    QByteArray unquoted;
    const listcells::Cells heading = listcells::cellsOf(headingLine, unquoted);
    if (heading.size() == listcells::ServiceCellCount && heading.first() == "Service Name" && heading.last() == "Flags")
        return ListImport(Kind::Services, std::move(lines));
    // The list's own export writes "Bouquet Type'"; an edited heading may lack the apostrophe.
    if (heading.size() == listcells::BouquetCellCount
        && (heading.at(2) == "Bouquet Type" || heading.at(2) == "Bouquet Type'") && heading.last() == "Flags")
        return ListImport(Kind::Bouquets, std::move(lines));
    return std::nullopt;
}

QString ListImport::invalidFileText(const Context &context, Kind kind)
{
    return kind == Kind::Services
        ? context.msg(QStringLiteral("Empty or invalid file for import.~~A valid file:~- is a by Kestrow exported "
                                     "services file,~- has 20 columns (comma delimted),~- starts with a row "
                                     "containing the fieldnames."))
        : context.msg(QStringLiteral("Empty or invalid file for import.~~A valid file:~- is a by Kestrow exported "
                                     "bouquets file,~- has 24 columns (semicolon delimted),~- starts with a row "
                                     "containing the fieldnames."));
}

ListImport::Counts ListImport::apply(const Context &context, EditHistory &history, const QString &fileName) const
{
    FileSet &set = history.set();
    const bool services = m_kind == Kind::Services;
    const QString error = services ? QStringLiteral("Import of exported services file: error in line %, column %")
                                   : QStringLiteral("Import of exported bouquets file: error in line %, column %");
    context.logMsg(LogSeverity::Info,
        services ? QStringLiteral("Starting import of exported services file \"%\"")
                 : QStringLiteral("Starting import of exported bouquets file \"%\""),
        {fileName});
    Counts counts;
    ServiceChanges changes(set);
    NewBouquets bouquets(context, set);
    QByteArray unquoted;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QByteArray &line = m_lines.at(i);
        const listcells::Cells cells = listcells::cellsOf(line, unquoted);
        const std::optional<int> failing
            = services ? listcells::failingServiceColumn(cells) : listcells::failingBouquetColumn(cells);
        if (failing) {
            ++counts.errors;
            context.logMsg(LogSeverity::Info, error, {QString::number(i + FirstLineNumber), QString::number(*failing)});
            continue;
        }
        if (services) {
            (void)changes.take(line, cells, 0, counts);
            continue;
        }
        if (!bouquets.follow(cells))
            break;
        bouquets.add(cells, changes.take(line, cells, listcells::BouquetServiceOffset, counts));
        ++counts.entries;
    }
    const QString text = summary(context, counts);
    context.writeLog(LogSeverity::Info, text);
    auto *command = new QUndoCommand(services ? context.msg(QStringLiteral("Import exported services"))
                                              : context.msg(QStringLiteral("Import exported bouquets")));
    changes.build(context, history, command);
    bouquets.build(set, command);
    if (command->childCount() == 0)
        delete command;
    else
        history.push(command);
    return counts;
}

QString ListImport::summary(const Context &context, const Counts &counts) const
{
    if (m_kind == Kind::Services)
        return context.msg(QStringLiteral("Import of exported services file finished. There were % services added, "
                                          "% services modified and % error(s) found (see log)."),
            {QString::number(counts.added), QString::number(counts.modified), QString::number(counts.errors)});
    return context.msg(QStringLiteral("Import of exported bouquets file finished. There were % services added, % "
                                      "modified, % bouquet entries added and % error(s) found (see log)."),
        {QString::number(counts.added), QString::number(counts.modified), QString::number(counts.entries),
            QString::number(counts.errors)});
}

} // namespace kestrow
