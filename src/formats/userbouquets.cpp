#include "formats/userbouquets.h"

#include "core/fileset.h"
#include "core/numbers.h"
#include "core/reference.h"
#include "core/text.h"
#include "formats/linereader.h"
#include "formats/lockfinder.h"
#include "formats/setfiles.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace kestrow {

namespace {

bool startsWithNoCase(QByteArrayView line, QByteArrayView prefix)
{
    return line.size() >= prefix.size() && line.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

bool endsWithNoCase(QByteArrayView line, QByteArrayView suffix)
{
    return line.size() >= suffix.size() && line.last(suffix.size()).compare(suffix, Qt::CaseInsensitive) == 0;
}

// The text of a "#DESCRIPTION" line: after the word and an optional ":".
QByteArrayView descriptionText(QByteArrayView line)
{
    QByteArrayView rest = line.sliced(12);
    if (rest.startsWith(':'))
        rest = rest.sliced(1);
    return text::trimmed(rest);
}

// Position after the count-th ":" of a "#SERVICE" line's reference (the ":"
// that may follow the word is not counted), or -1 when there are fewer.
qsizetype afterColons(QByteArrayView line, int count)
{
    qsizetype at = 8; // "#SERVICE"
    if (at < line.size() && line.at(at) == ':')
        ++at;
    int colons = 0;
    for (; at < line.size(); ++at) {
        if (line.at(at) == ':' && ++colons == count)
            return at + 1;
    }
    return -1;
}

QByteArrayView upToColon(QByteArrayView text)
{
    const qsizetype colon = text.indexOf(':');
    return colon < 0 ? text : text.first(colon);
}

// Enigma 2 also writes a marker's text into the reference itself, after the
// (empty) path field: "1:64:n:0:0:0:0:0:0:0::text". Without a description
// line that is the only place the text is kept.
QByteArrayView inlineText(QByteArrayView line)
{
    const qsizetype at = afterColons(line, 11);
    return at < 0 ? QByteArrayView() : text::trimmed(line.sliced(at));
}

struct SectionTexts
{
    QString unsupportedSelf;
    QString referenceToBouquet;
    QString unsupported;
    QString duplicate;
    QString withoutService;
};

SectionTexts sectionTexts(char section)
{
    if (section == 'R') {
        return {QStringLiteral("Unsupported reference in Radio User Bouquet (%) to User Bouquet itself skipped:"),
            QStringLiteral("Reference in Radio User Bouquet (%) to bouquet skipped:"),
            QStringLiteral("Unsupported reference in Radio User Bouquet (%) skipped:"),
            QStringLiteral("Duplicate Radio favourite (%) not loaded"),
            QStringLiteral("Radio Favourite (%) without corresponding service not loaded")};
    }
    return {QStringLiteral("Unsupported reference in TV User Bouquet (%) to User Bouquet itself skipped:"),
        QStringLiteral("Reference in TV User Bouquet (%) to bouquet skipped:"),
        QStringLiteral("Unsupported reference in TV User Bouquet (%) skipped:"),
        QStringLiteral("Duplicate TV favourite (%) not loaded"),
        QStringLiteral("TV Favourite (%) without corresponding service not loaded")};
}

struct PendingBouquet
{
    QString path;
    QByteArray fileName;
    qint32 setNr = 0;
    QByteArray content;
};

// One read of a section: the index, then each bouquet file it names.
class SectionReader
{
public:
    SectionReader(FileSet &set, const QString &directory, char section)
        : m_set(set)
        , m_directory(directory)
        , m_section(section)
        , m_versionTwo(set.SettingsVersion == 2)
        , m_table(set.entryTable(section))
        , m_texts(sectionTexts(section))
        , m_locks(set.cdsLock, [](const LockEntry &lock) {
            return lock.lockFilename.isEmpty() ? std::nullopt : std::optional<QByteArray>(lock.lockFilename);
        })
    { }

    int run()
    {
        m_node = m_set.tree.section(m_section);
        if (!m_node)
            m_node = &m_set.tree.addSection(m_section, 'P');

        const QString indexName = m_section == 'R' ? m_set.RadioIndexFileName : m_set.TvIndexFileName;
        if (setfiles::exists(m_directory, indexName)) {
            if (const std::optional<QByteArray> index = setfiles::read(setfiles::path(m_directory, indexName))) {
                const QList<QByteArray> names = bouquetFileNames(*index);
                // All files are read first, so the entry table grows once to its size.
                std::vector<PendingBouquet> pending;
                qsizetype expected = 0;
                QSet<QString> loaded;
                for (qsizetype n = 0; n < names.size(); ++n) {
                    const QString fileName = QString::fromUtf8(names.at(n));
                    if (!setfiles::isBareFileName(fileName)) {
                        m_set.logMsg('w', QStringLiteral("Unsafe file name in % skipped: %"), {indexName, fileName});
                        continue;
                    }
                    if (!setfiles::exists(m_directory, fileName))
                        continue;
                    const QString path = setfiles::path(m_directory, fileName);
                    if (loaded.contains(path)) {
                        // Loading it twice would give two bouquets that the save writes into one file.
                        m_set.logMsg(
                            'w', QStringLiteral("Duplicate user bouquet in % loaded once: %"), {indexName, fileName});
                        continue;
                    }
                    loaded.insert(path);
                    std::optional<QByteArray> content = setfiles::read(path);
                    if (!content)
                        continue;
                    expected += content->count("#SERVICE");
                    pending.push_back({path, names.at(n), static_cast<qint32>(n), std::move(*content)});
                }
                m_table.reserve(static_cast<int>(std::min<qsizetype>(m_table.size() + expected, 1 << 24)));
                for (const PendingBouquet &bouquet : pending)
                    readBouquet(bouquet);
            }
        }
        m_locks.removeTaken(m_set.cdsLock);

        if (m_node->children.isEmpty()) {
            const QString fileName
                = m_section == 'R' ? QStringLiteral("userbouquet.ace00.radio") : QStringLiteral("userbouquet.ace00.tv");
            m_node->children.append(BouquetNode {QStringLiteral("Favorites"), BouquetNodeData {fileName, 0, false}});
        }
        return m_errors;
    }

private:
    QList<QByteArray> bouquetFileNames(QByteArrayView index)
    {
        QList<QByteArray> names;
        const QByteArrayView ending = m_section == 'R' ? QByteArrayView(".radio") : QByteArrayView(".tv");
        LineReader reader(index);
        while (const auto rawLine = reader.next()) {
            const QByteArrayView line = text::trimmed(*rawLine);
            if (!startsWithNoCase(line, "#service"))
                continue;
            QByteArrayView name;
            if (m_versionTwo) {
                if (!endsWithNoCase(line, ending))
                    continue;
                // The line holds the receiver path; a line without one (written
                // with no path set) ends in the reference's last field.
                qsizetype cut = line.lastIndexOf('/');
                if (cut < 0)
                    cut = line.lastIndexOf(':');
                name = text::trimmed(line.sliced(cut + 1));
            } else {
                // The entry follows the ten reference fields. Enigma 2 may add a
                // display name after one more ":", which is no part of the file
                // name, so the text after the last ":" is not the entry then.
                QByteArrayView entry;
                if (const qsizetype start = afterColons(line, 10); start >= 0) {
                    entry = line.sliced(start);
                } else {
                    const qsizetype colon = line.lastIndexOf(':');
                    if (colon < 0)
                        continue;
                    entry = line.sliced(colon + 1);
                }
                const qsizetype open = entry.indexOf('"');
                if (open < 0) {
                    name = text::trimmed(upToColon(entry));
                } else {
                    const qsizetype close = entry.indexOf('"', open + 1);
                    if (close < 0) {
                        // No closing quote: the name runs to the end, and the
                        // line is no pattern for the lines the save writes.
                        name = text::trimmed(entry.sliced(open + 1));
                    } else {
                        name = entry.sliced(open + 1, close - open - 1);
                        if (m_set.IndexEntryPrefix.isEmpty()) {
                            m_set.IndexEntryPrefix = entry.first(open + 1).toByteArray();
                            m_set.IndexEntrySuffix = upToColon(entry.sliced(close)).toByteArray();
                        }
                    }
                }
            }
            // Markers and descriptions some index files hold give no name.
            if (!name.isEmpty())
                names.append(name.toByteArray());
        }
        return names;
    }

    void readBouquet(const PendingBouquet &bouquet)
    {
        const QByteArray &fileName = bouquet.fileName;
        LineReader reader(bouquet.content);
        const QByteArrayView nameLine = reader.next().value_or(QByteArrayView());

        BouquetNode node;
        node.caption = QString::fromUtf8(nameLine.size() > 6 ? nameLine.sliced(6) : QByteArrayView());
        node.data.FileName = QString::fromUtf8(fileName);
        node.data.SetNr = bouquet.setNr;
        node.data.Locked = m_locks.take(fileName);
        m_node->children.append(node);

        std::vector<QByteArrayView> kept;
        while (const auto line = reader.next()) {
            if (line->startsWith("#SERVICE") || line->startsWith("#DESCRIPTION"))
                kept.push_back(*line);
        }
        const QString label = QDir::toNativeSeparators(bouquet.path);
        for (size_t i = 0; i < kept.size(); ++i) {
            if (!kept[i].startsWith("#SERVICE"))
                continue;
            QByteArrayView description;
            if (i + 1 < kept.size() && kept[i + 1].startsWith("#DESCRIPTION"))
                description = descriptionText(kept[i + 1]);
            readEntry(kept[i], description, node, label);
        }
    }

    void reject(const QString &message, const BouquetNode &node, QByteArrayView line)
    {
        m_set.logMsg('w', message, {node.data.FileName});
        m_set.WriteLog('w', QStringLiteral("--data: ") + QString::fromUtf8(line));
        ++m_errors;
    }

    void readEntry(QByteArrayView line, QByteArrayView description, const BouquetNode &node, const QString &label)
    {
        const ReferenceFields own = SplitReference(line);
        qint32 ownValues[8] = {};
        if (!m_set.ValidateFields(label, line, "SSSHHHHH", own, ownValues)) {
            ++m_errors;
            return;
        }
        const ReferenceFields *fields = &own;
        const qint32 *values = ownValues;

        // An alternatives entry stands for the first service its file lists.
        QByteArray alternativesFile;
        ReferenceFields alternative;
        qint32 alternativeValues[8] = {};
        QByteArray alternativesContent;
        if (!m_versionTwo && own[1] == "1" && own[2] == "134" && own.size() > 11 && line.contains('"')) {
            const qsizetype open = line.indexOf('"');
            const qsizetype close = line.indexOf('"', open + 1);
            const QByteArrayView name = close > open ? line.sliced(open + 1, close - open - 1) : QByteArrayView();
            if (!name.isEmpty()) {
                const QString fileName = QString::fromUtf8(name);
                if (!setfiles::isBareFileName(fileName)) {
                    m_set.logMsg(
                        'w', QStringLiteral("Unsafe file name in % skipped: %"), {node.data.FileName, fileName});
                    ++m_errors;
                    return;
                }
                if (setfiles::exists(m_directory, fileName)) {
                    alternativesContent = setfiles::read(setfiles::path(m_directory, fileName)).value_or(QByteArray());
                    LineReader altLines(alternativesContent);
                    (void)altLines.next();
                    if (const auto second = altLines.next()) {
                        alternative = SplitReference(*second);
                        if (!m_set.ValidateFields(label, *second, "SSSHHHHH", alternative, alternativeValues)) {
                            ++m_errors;
                            return;
                        }
                        fields = &alternative;
                        values = alternativeValues;
                        alternativesFile = name.toByteArray();
                    }
                }
            }
        }
        const ReferenceFields &f = *fields;

        if (f[1] != "1") {
            reject(m_texts.unsupportedSelf, node, line);
            return;
        }
        if (f[2] == "15") {
            // Version 3 reads the type as hexadecimal, so only version 2 can name the bouquet list.
            const bool toBouquet = m_versionTwo && f[3].compare("fffffffd", Qt::CaseInsensitive) == 0;
            reject(toBouquet ? m_texts.referenceToBouquet : m_texts.unsupported, node, line);
            return;
        }

        BouquetEntry entry;
        entry.SID = values[4];
        entry.TSID = values[5];
        entry.NID = values[6];
        entry.Uniq = values[7];
        entry.SetNr = node.data.SetNr;

        if (f[2] == "64") {
            const QByteArrayView markerText = description.isEmpty() ? inlineText(line) : description;
            if (markerText.isEmpty()) {
                m_set.logMsg('w', QStringLiteral("Empty marker ignored (%)"), {node.data.FileName});
                ++m_errors;
                return;
            }
            entry.T = 'm';
            entry.ServType = 0;
            entry.Descr = markerText.toByteArray();
            entry.Name = CleanServiceName(markerText);
        } else {
            entry.ServType = m_versionTwo ? numbers::parseTypeField(f[3]) : values[3];
            const ServiceKey key = entry.serviceKey();
            if (!m_set.options.AllowDuplicates) {
                const int existing = m_table.find({entry.SetNr, key});
                if (existing >= 0) {
                    m_set.logMsg('w', m_texts.duplicate, {node.data.FileName});
                    m_set.WriteLog('w',
                        QStringLiteral("-- data: ") + QString::fromUtf8(line) + QStringLiteral(" (service: ")
                            + m_table.at(existing).Name + QStringLiteral(", ") + QStringLiteral(" bouquet: ")
                            + node.caption + QStringLiteral(")"));
                    ++m_errors;
                    return;
                }
            }
            const int serviceRow = m_set.cdsSERV.findKey(key);
            if (serviceRow < 0) {
                if (description.isEmpty()) {
                    m_set.logMsg('w', m_texts.withoutService, {node.data.FileName});
                    m_set.WriteLog('w', QStringLiteral("-- data: ") + QString::fromUtf8(line));
                    ++m_errors;
                    return;
                }
                entry.T = 's';
                entry.Descr = description.toByteArray();
                entry.Name = CleanServiceName(description);
            } else {
                const Service &service = m_set.cdsSERV.at(serviceRow);
                entry.T = description.isEmpty() ? 'n' : 'r';
                entry.Descr = description.toByteArray();
                entry.Name = service.servCleanName;
                entry.AceNr = service.servAceNr;
            }
        }

        if (!alternativesFile.isEmpty()) {
            Alternative link;
            link.altBQName = node.caption;
            link.altServType = entry.ServType;
            link.altSID = entry.SID;
            link.altTSID = entry.TSID;
            link.altNID = entry.NID;
            link.altUniq = entry.Uniq;
            link.altFilename = alternativesFile;
            m_set.cdsAlt.append(std::move(link));
        }
        entry.SeqNr = ++m_seqNr;
        m_table.append(std::move(entry));
    }

    FileSet &m_set;
    const QString m_directory;
    const char m_section;
    const bool m_versionTwo;
    EntryTable &m_table;
    const SectionTexts m_texts;
    LockFinder<QByteArray> m_locks;
    BouquetSection *m_node = nullptr;
    qint32 m_seqNr = 0;
    int m_errors = 0;
};

// Alternatives links by bouquet caption and service key.
using AlternativesIndex = QHash<QString, QHash<ServiceKey, QByteArray>>;

AlternativesIndex alternativesIndex(const FileSet &set, const QString *onlyCaption)
{
    AlternativesIndex index;
    for (const Alternative &link : set.cdsAlt) {
        if (onlyCaption && link.altBQName != *onlyCaption)
            continue;
        QHash<ServiceKey, QByteArray> &links = index[link.altBQName];
        const ServiceKey key {link.altSID, link.altUniq, link.altTSID, link.altNID, link.altServType};
        if (!links.contains(key))
            links.insert(key, link.altFilename);
    }
    return index;
}

QByteArray bouquetContent(const FileSet &set, char section, const BouquetNode &node, const std::vector<int> &rows,
    const AlternativesIndex &alternatives, int &markerCounter)
{
    const bool versionTwo = set.SettingsVersion == 2;
    const QByteArrayView serviceWord = versionTwo ? "#SERVICE: " : "#SERVICE ";
    const QByteArrayView descriptionWord = versionTwo ? "#DESCRIPTION: " : "#DESCRIPTION ";
    const EntryTable &table = set.entryTable(section);
    const auto links = versionTwo ? alternatives.cend() : alternatives.constFind(node.caption);

    QByteArray out;
    out.reserve(static_cast<qsizetype>(rows.size()) * 48 + 64);
    out += "#NAME ";
    out += node.caption.toUtf8();
    out += "\r\n";
    for (const int row : rows) {
        const BouquetEntry &entry = table.at(row);
        QByteArray description = entry.Descr;
        if (entry.T == 'm') {
            out += serviceWord;
            out += "1:64:";
            numbers::appendHex(out, ++markerCounter, 1, true);
            out += ":0:0:0:0:0:0:0:\r\n";
        } else {
            const QByteArray *link = nullptr;
            if (links != alternatives.cend()) {
                const auto found = links->constFind(entry.serviceKey());
                if (found != links->cend())
                    link = &*found;
            }
            if (link) {
                out += "#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"";
                out += *link;
                out += "\" ORDER BY bouquet\r\n";
            } else {
                out += serviceWord;
                out += "1:0:";
                if (versionTwo)
                    numbers::appendDecimal(out, entry.ServType);
                else
                    numbers::appendHex(out, entry.ServType, 1, false);
                out += ':';
                numbers::appendHex(out, entry.SID, 1, false);
                out += ':';
                numbers::appendHex(out, entry.TSID, 1, false);
                out += ':';
                numbers::appendHex(out, entry.NID, 1, false);
                out += ':';
                numbers::appendHex(out, entry.Uniq, 1, false);
                out += ":0:0:0:\r\n";
            }
        }
        // A marker or a missing service lives only by its text; never let it go
        // out without one, or the next read drops it.
        if (description.isEmpty() && (entry.T == 'm' || entry.T == 's'))
            description = entry.Name.toUtf8();
        if (!description.isEmpty()) {
            out += descriptionWord;
            out += description;
            out += "\r\n";
        }
    }
    return out;
}

} // namespace

int UserBouquets::read(FileSet &set, const QString &directory, char section)
{
    SectionReader reader(set, directory, section == 'R' ? 'R' : 'T');
    return reader.run();
}

QByteArray UserBouquets::writeBouquet(const FileSet &set, char section, const BouquetNode &node, int &markerCounter)
{
    return writeBouquet(set, section, node, set.entryTable(section).rowsOfBouquet(node.data.SetNr), markerCounter);
}

QByteArray UserBouquets::writeBouquet(
    const FileSet &set, char section, const BouquetNode &node, const std::vector<int> &rows, int &markerCounter)
{
    return bouquetContent(set, section, node, rows, alternativesIndex(set, &node.caption), markerCounter);
}

QList<QByteArray> UserBouquets::writeBouquets(const FileSet &set, char section, int &markerCounter)
{
    QList<QByteArray> files;
    const BouquetSection *owner = set.tree.section(section);
    if (!owner)
        return files;
    const QHash<qint32, std::vector<int>> groups = set.entryTable(section).rowsByBouquet();
    const AlternativesIndex alternatives = alternativesIndex(set, nullptr);
    const std::vector<int> none;
    files.reserve(owner->children.size());
    for (const BouquetNode &node : owner->children) {
        const auto group = groups.constFind(node.data.SetNr);
        files.append(
            bouquetContent(set, section, node, group != groups.cend() ? *group : none, alternatives, markerCounter));
    }
    return files;
}

QByteArray UserBouquets::writeIndex(const FileSet &set, char section)
{
    QByteArray out = section == 'R' ? "#NAME User - bouquets (Radio)\r\n" : "#NAME User - bouquets (TV)\r\n";
    const BouquetSection *owner = set.tree.section(section);
    if (!owner)
        return out;
    QByteArray path = set.options.PathUserBouquets.toUtf8();
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    for (const BouquetNode &node : owner->children) {
        const QByteArray fileName = node.data.FileName.toUtf8();
        if (set.SettingsVersion == 2) {
            const QList<QByteArray> parts = fileName.split('.');
            out += "#SERVICE: 4097:7:0:";
            out += parts.value(1);
            out += ":0:0:0:0:0:0:";
            out += path + fileName;
            out += "\r\n#TYPE 16385\r\n";
            out += path + fileName;
            out += "\r\n";
        } else {
            out += "#SERVICE: 1:7:1:0:0:0:0:0:0:0:";
            if (set.IndexEntryPrefix.isEmpty())
                out += fileName;
            else
                out += set.IndexEntryPrefix + fileName + set.IndexEntrySuffix;
            out += "\r\n";
        }
    }
    return out;
}

} // namespace kestrow
