#include "exchange/userbouquetimport.h"

#include "core/bouquettree.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/newuserbouquet.h"
#include "core/numbers.h"
#include "core/reference.h"
#include "core/text.h"
#include "edit/edithistory.h"
#include "edit/insertbouquetcommand.h"
#include "edit/insertservicescommand.h"
#include "exchange/userbouquetlisting.h"
#include "formats/linereader.h"
#include "formats/setfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <array>
#include <limits>
#include <optional>
#include <vector>

namespace kestrow {

namespace {

// The first fields of a reference the program writes itself for a service
// (type and key) and for a marker; what follows them is kept as read.
constexpr int ServiceFieldsWritten = 7;
constexpr int MarkerFieldsWritten = 3;
// "#SERVICE" and the seven fields up to the namespace.
constexpr qsizetype KeyFieldCount = 8;

struct SectionTexts
{
    QString unsupported;
    QString toBouquet;
    QString withoutService;
};

SectionTexts textsOf(Section section)
{
    if (section == Section::Radio)
        return {QStringLiteral("Unsupported reference in Radio User Bouquet (%) skipped:"),
            QStringLiteral("Reference in Radio User Bouquet (%) to bouquet skipped:"),
            QStringLiteral("Radio Favourite (%) without corresponding service not loaded")};
    return {QStringLiteral("Unsupported reference in TV User Bouquet (%) skipped:"),
        QStringLiteral("Reference in TV User Bouquet (%) to bouquet skipped:"),
        QStringLiteral("TV Favourite (%) without corresponding service not loaded")};
}

// The reference of a "#SERVICE" line: after the word, an optional ":" and blanks.
QByteArrayView referenceOf(QByteArrayView line)
{
    QByteArrayView rest = line.sliced(8);
    if (rest.startsWith(':'))
        rest = rest.sliced(1);
    return text::trimmed(rest);
}

// The text of a "#DESCRIPTION" line: from its 14th byte when the 13th is
// ":", else from the 13th, without the blanks around it.
QByteArrayView descriptionOf(QByteArrayView line)
{
    const qsizetype start = line.size() > 12 && line.at(12) == ':' ? 13 : 12;
    return text::trimmed(line.sliced(std::min(start, line.size())));
}

bool isUrl(QByteArrayView path)
{
    return path.contains("://") || path.contains("%3a//") || path.contains("%3A//");
}

// The name a stream reference carries after its URL ("…:http%3a//…:Name").
QByteArrayView streamName(QByteArrayView reference)
{
    const QByteArrayView path = textAfterColons(reference, ReferenceFieldCount);
    const qsizetype colon = path.indexOf(':');
    return colon < 0 ? QByteArrayView() : text::trimmed(path.sliced(colon + 1));
}

// The services of the other set that the imported entries name and the
// loaded set lacks, each taken once, numbered on from the loaded set's.
class AddedServices
{
public:
    AddedServices(const FileSet &set, const FileSet &from)
        : m_from(from)
        , m_nextId(set.lastServiceId().next())
        , m_nextNumber(set.highestServiceNumber() + 1)
    { }

    // The service of the other set with this key, taken in; nothing when it
    // has none. Valid until the next call.
    [[nodiscard]] const Service *take(const ServiceKey &key)
    {
        if (const auto known = m_rows.constFind(key); known != m_rows.cend())
            return &m_services[*known];
        const int row = m_from.services().findKey(key);
        if (row < 0)
            return nullptr;
        Service service = m_from.services().at(row);
        service.id = m_nextId;
        m_nextId = m_nextId.next();
        service.number = m_nextNumber++;
        service.lock = 0;
        service.isNew = true;
        m_rows.insert(key, m_services.size());
        m_services.push_back(std::move(service));
        return &m_services.back();
    }

    [[nodiscard]] std::vector<Service> &services() { return m_services; }

private:
    const FileSet &m_from;
    ServiceId m_nextId;
    qint32 m_nextNumber;
    std::vector<Service> m_services;
    QHash<ServiceKey, size_t> m_rows;
};

// The entries of one file and the messages about the lines left out.
class FileReader
{
public:
    FileReader(const Context &context, const FileSet &set, AddedServices *added, Section section,
        const QString &fileName, BouquetNode &node, int &imported, int &errors)
        : m_context(context)
        , m_set(set)
        , m_added(added)
        , m_texts(textsOf(section))
        , m_fileName(fileName)
        , m_node(node)
        , m_imported(imported)
        , m_errors(errors)
    { }

    void read(const std::vector<QByteArrayView> &lines)
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!lines[i].startsWith("#SERVICE"))
                continue;
            std::optional<QByteArrayView> description;
            bool emptyDescriptionLine = false;
            if (i + 1 < lines.size() && lines[i + 1].startsWith("#DESCRIPTION")) {
                const QByteArrayView text = descriptionOf(lines[i + 1]);
                if (text.isEmpty())
                    emptyDescriptionLine = true;
                else
                    description = text;
            }
            BouquetEntry entry;
            if (!readEntry(lines[i], description, entry))
                continue;
            entry.emptyDescriptionLine = emptyDescriptionLine;
            if (description)
                entry.setDescription(description->toByteArray());
            m_node.entries.push_back(std::move(entry));
            ++m_imported;
        }
    }

private:
    void skip(const QString &message, QByteArrayView line)
    {
        m_context.logMsg(LogSeverity::Warning, message, {m_fileName});
        m_context.writeLog(LogSeverity::Warning, QStringLiteral("--data: ") + QString::fromUtf8(line));
        ++m_errors;
    }

    // Fills the entry for a line; false when the line is left out.
    bool readEntry(QByteArrayView line, const std::optional<QByteArrayView> &description, BouquetEntry &entry)
    {
        const QByteArrayView reference = referenceOf(line);
        const ReferenceFields fields = SplitReference(line);
        const auto field = [&fields](qsizetype i) { return i < fields.size() ? fields.at(i) : QByteArrayView(); };
        // Streams go back to the receiver as they came, shown by their description or name.
        const auto keepAsRead = [&] {
            entry.kind = EntryKind::Stream;
            entry.setKeptText(reference.toByteArray());
            const QByteArrayView name = description ? *description : streamName(reference);
            entry.name = CleanServiceName(name.isEmpty() ? reference : name);
            return true;
        };
        if (!field(1).isEmpty() && field(1) != "1")
            return keepAsRead();
        if (field(2) == "7") {
            // The file a sub-bouquet names belongs to the other set; it is not taken.
            skip(m_texts.toBouquet, line);
            return false;
        }
        if (field(2) == "15") {
            skip(
                field(3).compare("fffffffd", Qt::CaseInsensitive) == 0 ? m_texts.toBouquet : m_texts.unsupported, line);
            return false;
        }
        std::array<qint32, KeyFieldCount> values {};
        for (qsizetype i = 4; i < KeyFieldCount; ++i) {
            const std::optional<qint32> value = numbers::parseHex(field(i));
            if (!value) {
                skip(m_texts.unsupported, line);
                return false;
            }
            values[static_cast<size_t>(i)] = *value;
        }
        entry.sid = values[4];
        entry.tsid = values[5];
        entry.onid = values[6];
        entry.dvbNamespace = values[7];
        if (field(2) == "64") {
            // A marker without text is a spacer; it stays.
            entry.kind = EntryKind::Marker;
            entry.name = description ? CleanServiceName(*description) : QString();
            entry.setKeptText(textAfterColons(reference, MarkerFieldsWritten).toByteArray());
            return true;
        }
        if (field(2) != "0" || isUrl(textAfterColons(reference, ReferenceFieldCount)))
            return keepAsRead();
        // The type as the set's own bouquet files are read: hexadecimal in an
        // Enigma 2 set (a type 25 service is written "19"), decimal in an
        // Enigma 1 one. A type that is no such number names no service.
        entry.serviceType
            = (m_set.info().version >= 3 ? numbers::parseHex(field(3)) : numbers::parseDecimal(field(3))).value_or(-1);
        const int row = entry.serviceType < 0 ? -1 : m_set.services().findKey(entry.serviceKey());
        const Service *service = row >= 0       ? &m_set.services().at(row)
            : m_added && entry.serviceType >= 0 ? m_added->take(entry.serviceKey())
                                                : nullptr;
        if (!service) {
            m_context.logMsg(LogSeverity::Warning, m_texts.withoutService, {m_fileName});
            m_context.writeLog(LogSeverity::Warning, QStringLiteral("-- data: ") + QString::fromUtf8(line));
            // Kept, and written back as the file has it.
            entry.kind = EntryKind::MissingService;
            entry.serviceType = std::max(entry.serviceType, 0);
            entry.wholeReferenceKept = true;
            entry.setKeptText(reference.toByteArray());
            entry.name = CleanServiceName(description ? *description : reference);
            return true;
        }
        entry.kind = description ? EntryKind::RenamedService : EntryKind::Service;
        entry.name = service->name();
        entry.serviceId = service->id;
        // What follows the fields the writer puts: kept unless it is what it writes anyway.
        const QByteArrayView tail = textAfterColons(reference, ServiceFieldsWritten);
        if (tail != "0:0:0:")
            entry.setKeptText(tail.toByteArray());
        return true;
    }

    const Context &m_context;
    const FileSet &m_set;
    AddedServices *m_added;
    const SectionTexts m_texts;
    const QString m_fileName;
    BouquetNode &m_node;
    int &m_imported;
    int &m_errors;
};

} // namespace

UserBouquetImport::Counts UserBouquetImport::apply(const Context &context, EditHistory &history,
    const QString &directory, const QStringList &fileNames, const FileSet *servicesFrom)
{
    FileSet &set = history.set();
    Counts counts;
    std::optional<AddedServices> added;
    if (servicesFrom)
        added.emplace(set, *servicesFrom);
    std::vector<std::pair<Section, BouquetNode>> bouquets;
    std::array<QSet<qint32>, 2> taken;
    QSet<QString> takenFiles;
    for (const QString &fileName : fileNames) {
        const QString path = UserBouquetListing::pathOf(directory, fileName);
        if (path.isEmpty()) {
            if (!setfiles::isBareFileName(fileName) || QFileInfo(QDir(directory).filePath(fileName)).isSymLink())
                context.logMsg(
                    LogSeverity::Warning, QStringLiteral("Unsafe file name in % skipped: %"), {directory, fileName});
            continue;
        }
        const std::optional<QByteArray> content = setfiles::read(path);
        if (!content)
            continue;
        context.logMsg(LogSeverity::Info, QStringLiteral("Importing user bouquet file %"), {fileName});
        std::vector<QByteArrayView> lines;
        LineReader reader(*content);
        while (const std::optional<QByteArrayView> line = reader.next())
            lines.push_back(*line);
        const std::optional<Section> section = UserBouquetListing::sectionOfName(fileName);
        if (!section || lines.empty() || !lines.front().startsWith("#NAME "))
            continue;
        const size_t index = *section == Section::Radio ? 1 : 0;
        BouquetNode node;
        node.caption = CleanServiceName(lines.front().sliced(6));
        if (!newUserBouquet(context, set, *section, node.data, taken[index], takenFiles))
            break;
        taken[index].insert(node.data.number);
        takenFiles.insert(node.data.fileName);
        const bool radio = *section == Section::Radio;
        FileReader(context, set, added ? &*added : nullptr, *section, fileName, node,
            radio ? counts.radioEntries : counts.tvEntries, radio ? counts.radioErrors : counts.tvErrors)
            .read(std::vector<QByteArrayView>(lines.cbegin() + 1, lines.cend()));
        bouquets.emplace_back(*section, std::move(node));
    }
    if (bouquets.empty())
        return counts;
    auto *command = new QUndoCommand(context.msg(QStringLiteral("Import User Bouquet Files")));
    // The services first: the entries point to them.
    if (added && !added->services().empty()) {
        counts.servicesAdded = static_cast<int>(added->services().size());
        for (const Service &service : added->services()) {
            context.logMsg(LogSeverity::Info, QStringLiteral("Service % added from %"),
                {service.name(), QDir::toNativeSeparators(directory)});
        }
        new InsertServicesCommand(set, std::move(added->services()), command);
    }
    for (auto &[section, node] : bouquets)
        new InsertBouquetCommand(set, section, std::numeric_limits<int>::max(), std::move(node), command);
    history.push(command);
    return counts;
}

QString UserBouquetImport::summary(const Context &context, const Counts &counts)
{
    QString text = entriesSummary(context, counts);
    if (counts.servicesAdded > 0)
        text += QStringLiteral("\n\n")
            + context.msg(QStringLiteral("% services the bouquets name were added to the set."),
                {QString::number(counts.servicesAdded)});
    return text;
}

QString UserBouquetImport::entriesSummary(const Context &context, const Counts &counts)
{
    if (counts.hasErrors())
        return context.msg(QStringLiteral("User Bouquet imported from individual User Bouquet files:~-  TV User "
                                          "Bouquet: imported: %, errors: %~-  Radio User Bouquet: imported: %, "
                                          "errors: %~~See the log file for details about the errors."),
            {QString::number(counts.tvEntries), QString::number(counts.tvErrors), QString::number(counts.radioEntries),
                QString::number(counts.radioErrors)});
    return context.msg(QStringLiteral("User Bouquet imported from individual User Bouquet files:~-  TV User Bouquet "
                                      "imported: %~-  Radio User Bouquet imported: %"),
        {QString::number(counts.tvEntries), QString::number(counts.radioEntries)});
}

} // namespace kestrow
