#include "formats/satellitesfile.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/ui.h"
#include "formats/linereader.h"
#include "formats/savetransaction.h"
#include "formats/setfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace kestrow {

namespace {

constexpr int NameWidth = 50;

const QByteArrayView CommentMark = "Edited with Varnell's Kestrow 3";
const QByteArrayView CommentEnd = "-->";

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// Where the element's start tag (such as "<sat" followed by a blank) ends in
// the line; -1 when the line lacks it.
qsizetype startTagEnd(QByteArrayView line, QByteArrayView tag)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype at = line.indexOf(tag, from);
        if (at < 0)
            return -1;
        const qsizetype after = at + tag.size();
        if (after < line.size() && isBlank(line.at(after)))
            return after;
        from = at + 1;
    }
}

bool hasStartTag(QByteArrayView line, QByteArrayView tag)
{
    return startTagEnd(line, tag) >= 0;
}

// The value of an attribute: the text after its name, "=" and a double quote,
// up to the next double quote (or the end of a line that lacks it). The name
// must stand after a blank, so "position" is not found inside "orbital_position".
std::optional<QByteArrayView> attribute(QByteArrayView line, QByteArrayView name)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype at = line.indexOf(name, from);
        if (at < 0)
            return std::nullopt;
        const qsizetype after = at + name.size();
        if ((at == 0 || isBlank(line.at(at - 1))) && after + 1 < line.size() && line.at(after) == '='
            && line.at(after + 1) == '"') {
            const qsizetype begin = after + 2;
            qsizetype end = line.indexOf('"', begin);
            if (end < 0)
                end = line.size();
            return line.sliced(begin, end - begin);
        }
        from = at + 1;
    }
}

void appendUtf8(QByteArray &out, uint code)
{
    const QString text = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
    out.append(text.toUtf8());
}

// Attribute text with the XML references resolved; the writer escapes again,
// so "&amp;" read is "&amp;" written and never "&amp;amp;".
QByteArray xmlUnescape(QByteArrayView value)
{
    if (!value.contains('&'))
        return value.toByteArray();
    QByteArray out;
    out.reserve(value.size());
    qsizetype i = 0;
    while (i < value.size()) {
        const char c = value.at(i);
        const qsizetype semicolon = c == '&' ? value.indexOf(';', i + 1) : -1;
        if (semicolon < 0 || semicolon - i > 12) {
            out.append(c);
            ++i;
            continue;
        }
        const QByteArrayView entity = value.sliced(i + 1, semicolon - i - 1);
        if (entity == "amp") {
            out.append('&');
        } else if (entity == "lt") {
            out.append('<');
        } else if (entity == "gt") {
            out.append('>');
        } else if (entity == "quot") {
            out.append('"');
        } else if (entity == "apos") {
            out.append('\'');
        } else if (entity.startsWith('#')) {
            const bool hexadecimal = entity.size() > 1 && (entity.at(1) == 'x' || entity.at(1) == 'X');
            const QByteArrayView digits = entity.sliced(hexadecimal ? 2 : 1);
            bool ok = !digits.isEmpty();
            uint code = 0;
            for (const char d : digits) {
                const int digit = (d >= '0' && d <= '9')  ? d - '0'
                    : hexadecimal && d >= 'a' && d <= 'f' ? d - 'a' + 10
                    : hexadecimal && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                          : -1;
                if (digit < 0 || code > 0x10FFFF) {
                    ok = false;
                    break;
                }
                code = code * (hexadecimal ? 16 : 10) + static_cast<uint>(digit);
            }
            if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                out.append(c);
                ++i;
                continue;
            }
            appendUtf8(out, code);
        } else {
            out.append(c);
            ++i;
            continue;
        }
        i = semicolon + 1;
    }
    return out;
}

// Every attribute of the element that starts at the tag, in its order: the
// names with their values in double or single quotes, up to the element's end.
// Reading stops at anything else, keeping what it found.
QList<XmlAttribute> elementAttributes(QByteArrayView line, QByteArrayView tag)
{
    QList<XmlAttribute> attributes;
    qsizetype at = startTagEnd(line, tag);
    if (at < 0)
        return attributes;
    const qsizetype size = line.size();
    while (true) {
        while (at < size && isBlank(line.at(at)))
            ++at;
        const qsizetype nameStart = at;
        while (at < size && !isBlank(line.at(at)) && line.at(at) != '=' && line.at(at) != '/' && line.at(at) != '>')
            ++at;
        if (at == nameStart || at >= size || line.at(at) != '=' || at + 1 >= size)
            return attributes;
        const char quote = line.at(at + 1);
        if (quote != '"' && quote != '\'')
            return attributes;
        const qsizetype valueStart = at + 2;
        const qsizetype valueEnd = line.indexOf(quote, valueStart);
        if (valueEnd < 0)
            return attributes;
        attributes.append({line.sliced(nameStart, at - nameStart).toByteArray(),
            xmlUnescape(line.sliced(valueStart, valueEnd - valueStart))});
        at = valueEnd + 1;
    }
}

// The reader finds an attribute by its name, "=" and a double quote anywhere
// in the line, so a value ending in "=" followed by the closing quote would
// read as an attribute of its own ("position=" in a name hides the real
// position, and the satellite's transponders would be skipped): that "=" is
// written as a character reference.
void appendEscaped(QByteArray &out, QByteArrayView value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        switch (const char c = value.at(i)) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '"': out.append("&quot;"); break;
        case '=': out.append(i + 1 == value.size() ? "&#61;" : "="); break;
        default: out.append(c); break;
        }
    }
}

// Satellite names are UTF-8 in most files; files declared iso-8859-1 carry Latin-1 bytes.
QString displayName(QByteArrayView name)
{
    if (name.isValidUtf8())
        return QString::fromUtf8(name);
    return QString::fromLatin1(name);
}

// A transponder line differs from another in any attribute: multistream
// lines share position, frequency, polarisation, rate and FEC.
struct SatTransponderKey
{
    qint32 pos = 0;
    qint32 freq = 0;
    qint32 pol = 0;
    qint32 symb = 0;
    qint32 fec = 0;
    QByteArray others;

    friend bool operator==(const SatTransponderKey &, const SatTransponderKey &) = default;
};

size_t qHash(const SatTransponderKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.pos, key.freq, key.pol, key.symb, key.fec, key.others);
}

bool isTuningAttribute(const QByteArray &name)
{
    return name == "frequency" || name == "symbol_rate" || name == "polarization" || name == "fec_inner";
}

// The attributes beside the tuning, for telling lines apart.
QByteArray otherAttributes(const QList<XmlAttribute> &attributes)
{
    QByteArray others;
    for (const XmlAttribute &attribute : attributes) {
        if (isTuningAttribute(attribute.name))
            continue;
        others.append(attribute.name);
        others.append('=');
        others.append(attribute.value);
        others.append('\n');
    }
    return others;
}

// Writes ` name="value"` for each attribute in its order, the given values
// taking the place of those read under their names, which are added at the
// end when the element had none.
void appendAttributes(QByteArray &out, const QList<XmlAttribute> &read, const QList<XmlAttribute> &given)
{
    const auto append = [&out](const QByteArray &name, const QByteArray &value) {
        out.append(' ');
        out.append(name);
        out.append("=\"");
        appendEscaped(out, value);
        out.append('"');
    };
    for (const XmlAttribute &attribute : read) {
        const auto own = std::find_if(
            given.begin(), given.end(), [&](const XmlAttribute &field) { return field.name == attribute.name; });
        append(attribute.name, own != given.end() ? own->value : attribute.value);
    }
    for (const XmlAttribute &field : given) {
        const bool wasRead = std::any_of(
            read.begin(), read.end(), [&](const XmlAttribute &attribute) { return attribute.name == field.name; });
        if (!wasRead)
            append(field.name, field.value);
    }
}

void updateComment(QList<QByteArray> &header, const QDateTime &when)
{
    const QByteArray fresh
        = CommentMark.toByteArray() + " on " + setfiles::commentDate(when) + ' ' + CommentEnd.toByteArray();
    bool replaced = false;
    for (QByteArray &line : header) {
        if (line.contains(CommentMark) && line.contains(CommentEnd)) {
            line = fresh;
            replaced = true;
        }
    }
    if (replaced || header.isEmpty())
        return;
    QByteArray &last = header.last();
    // A comment that closes on the last header line gets the program's line as its last line.
    if (last.contains(CommentEnd) && !last.contains("<!--")) {
        last.truncate(last.indexOf(CommentEnd));
        header.append(fresh);
    }
}

} // namespace

void SatellitesFile::takePositions(FileSet &set, const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    if (const auto data = setfiles::read(path))
        takePositionsData(set, *data);
}

namespace {

// Calls name(position, satellite name) for each line that names a position, in file order.
template<typename Name>
void forEachPositionName(QByteArrayView data, Name name)
{
    // Every line counts, the last one too: a file without a final line end
    // may close its last satellite on it.
    LineReader lines(data);
    auto line = lines.next();
    while (line) {
        const auto position = attribute(*line, "position");
        const auto satellite = position ? attribute(*line, "name") : std::nullopt;
        const auto pos = position ? numbers::parseDecimal(*position) : std::nullopt;
        // A position that is not a whole number, or a line without a name, names nothing.
        if (pos && satellite)
            name(*pos, text::cut(displayName(xmlUnescape(*satellite)), NameWidth));
        line = lines.next();
    }
}

} // namespace

void SatellitesFile::takePositionsData(FileSet &set, QByteArrayView data)
{
    forEachPositionName(data, [&set](qint32 pos, const QString &name) { set.namePosition(pos, name); });
}

QHash<qint32, QString> SatellitesFile::positionNames(QByteArrayView data)
{
    QHash<qint32, QString> names;
    forEachPositionName(data, [&names](qint32 pos, const QString &name) { names.insert(pos, name); });
    return names;
}

ReadResult SatellitesFile::readTransponders(
    const Context &context, Table<SatelliteTransponder> &transponders, const QString &path, QList<QByteArray> &header)
{
    if (!QFileInfo(path).isFile()) {
        transponders.clear();
        header.clear();
        return {};
    }
    return readTransponderData(context, transponders, setfiles::read(path).value_or(QByteArray()), header);
}

ReadResult SatellitesFile::readTransponderData(
    const Context &context, Table<SatelliteTransponder> &transponders, QByteArrayView data, QList<QByteArray> &header)
{
    transponders.clear();
    header.clear();

    LineReader lines(data);
    while (const auto line = lines.next()) {
        if (line->contains("<satellites>"))
            break;
        header.append(line->toByteArray());
    }

    struct Satellite
    {
        QByteArray name;
        QByteArray flags;
        QList<XmlAttribute> attributes;
        qint32 pos = 0;
        bool valid = false;
    };
    std::optional<Satellite> current;
    QSet<SatTransponderKey> seen;
    int skipped = 0;
    qint32 seqNr = 0;

    const auto invalid = [&](const QString &reason, const QStringList &values, QByteArrayView line) {
        context.logMsg(
            LogSeverity::Warning, QStringLiteral("Invalid satellites.xml record skipped: ") + reason, values);
        context.writeLog(LogSeverity::Warning, context.msg(QStringLiteral("--> ")) + displayName(text::trimmed(line)));
    };

    while (const auto line = lines.next()) {
        if (hasStartTag(*line, "<sat")) {
            Satellite satellite;
            satellite.name = xmlUnescape(attribute(*line, "name").value_or(QByteArrayView()));
            satellite.flags = xmlUnescape(attribute(*line, "flags").value_or(QByteArrayView()));
            const auto pos = numbers::parseDecimal(attribute(*line, "position").value_or(QByteArrayView()));
            satellite.pos = pos.value_or(0);
            satellite.valid = pos.has_value();
            satellite.attributes = elementAttributes(*line, "<sat");
            // Its transponders are skipped: without a position they belong nowhere.
            if (!satellite.valid)
                invalid(QStringLiteral("% is not a whole number"), {QStringLiteral("position")}, *line);
            current = std::move(satellite);
            continue;
        }
        if (!hasStartTag(*line, "<transponder"))
            continue;
        const auto frequency = attribute(*line, "frequency");
        if (!frequency)
            continue;
        const auto symbolRate = attribute(*line, "symbol_rate");
        const auto polarization = attribute(*line, "polarization");
        const auto fecInner = attribute(*line, "fec_inner");
        if (!symbolRate || !polarization || !fecInner) {
            ++skipped;
            if (!symbolRate)
                invalid(QStringLiteral("symbol_rate not found"), {}, *line);
            else if (polarization)
                invalid(QStringLiteral("fec_inner not found"), {}, *line);
            else
                invalid(QStringLiteral("polarization not found"), {}, *line);
            continue;
        }
        if (!current) {
            ++skipped;
            invalid(QStringLiteral("sat not found"), {}, *line);
            continue;
        }
        if (!current->valid) {
            ++skipped;
            continue;
        }
        const std::pair<QByteArrayView, std::optional<QByteArrayView>> values[] = {{"frequency", frequency},
            {"symbol_rate", symbolRate}, {"polarization", polarization}, {"fec_inner", fecInner}};
        qint32 parsed[4] = {};
        bool numeric = true;
        for (int i = 0; i < 4 && numeric; ++i) {
            const auto number = numbers::parseDecimal(*values[i].second);
            if (!number) {
                ++skipped;
                invalid(QStringLiteral("% is not a whole number"), {QString::fromLatin1(values[i].first)}, *line);
                numeric = false;
            } else {
                parsed[i] = *number;
            }
        }
        if (!numeric)
            continue;
        QList<XmlAttribute> attributes = elementAttributes(*line, "<transponder");
        const SatTransponderKey key {
            current->pos, parsed[0], parsed[2], parsed[1], parsed[3], otherAttributes(attributes)};
        if (seen.contains(key)) {
            context.logMsg(LogSeverity::Info, QStringLiteral("Duplicate record skipped. Satellite: % (%):"),
                {displayName(current->name), QString::number(current->pos)});
            context.writeLog(LogSeverity::Info, context.msg(QStringLiteral("-->")) + displayName(text::trimmed(*line)));
            continue;
        }
        seen.insert(key);
        SatelliteTransponder record;
        record.position = current->pos;
        record.frequency = key.freq;
        record.polarisation = key.pol;
        record.symbolRate = key.symb;
        record.fec = key.fec;
        record.name = current->name;
        record.flags = current->flags;
        record.sequence = seqNr++;
        record.attributes = std::move(attributes);
        record.satelliteAttributes = current->attributes;
        transponders.append(std::move(record));
    }
    return ReadResult(skipped);
}

QByteArray SatellitesFile::write(
    const Table<SatelliteTransponder> &transponders, QList<QByteArray> &header, const QDateTime &when)
{
    updateComment(header, when);

    QByteArray out;
    for (const QByteArray &line : header) {
        out.append(line);
        out.append('\n');
    }
    out.append("<satellites>\n");
    // One element per position, in the order the positions first come; its
    // transponders in their order.
    const auto &table = transponders;
    QList<qint32> positions;
    QHash<qint32, QList<int>> rowsAt;
    for (const int row : table.rows()) {
        QList<int> &rows = rowsAt[table.at(row).position];
        if (rows.isEmpty())
            positions.append(table.at(row).position);
        rows.append(row);
    }
    for (const qint32 position : std::as_const(positions)) {
        const QList<int> &rows = rowsAt[position];
        const SatelliteTransponder &first = table.at(rows.first());
        // A row the editor added knows no element; another row of the position may.
        const QList<XmlAttribute> *element = &first.satelliteAttributes;
        for (const int row : rows) {
            if (!table.at(row).satelliteAttributes.isEmpty()) {
                element = &table.at(row).satelliteAttributes;
                break;
            }
        }
        QByteArray positionText;
        numbers::appendDecimal(positionText, position);
        out.append("\t<sat");
        appendAttributes(out, *element, {{"name", first.name}, {"flags", first.flags}, {"position", positionText}});
        out.append(">\n");
        for (const int row : rows) {
            const SatelliteTransponder &record = table.at(row);
            QByteArray tuning[4];
            numbers::appendDecimal(tuning[0], record.frequency);
            numbers::appendDecimal(tuning[1], record.symbolRate);
            numbers::appendDecimal(tuning[2], record.polarisation);
            numbers::appendDecimal(tuning[3], record.fec);
            out.append("\t\t<transponder");
            appendAttributes(out, record.attributes,
                {{"frequency", tuning[0]}, {"symbol_rate", tuning[1]}, {"polarization", tuning[2]},
                    {"fec_inner", tuning[3]}});
            out.append("/>\n");
        }
        out.append("\t</sat>\n");
    }
    out.append("</satellites>\n");
    return out;
}

bool SatellitesFile::save(const Context &context, const FileSet &set, const Table<SatelliteTransponder> &transponders,
    QList<QByteArray> &header, FileWriter *writer)
{
    const QString directory = QDir::toNativeSeparators(set.info().directory);
    SaveTransaction save(set.info().directory, writer);
    save.followLinks(set.info().links);
    const bool staged = save.stage(FileName, write(transponders, header, QDateTime::currentDateTime()));
    save.planBackup(FileName);
    save.planInstall(FileName, {QStringLiteral("% saved in %"), {FileName, directory}});
    if (!staged || !save.commit()) {
        context.logMsg(
            LogSeverity::Error, QStringLiteral("% not saved in %: %"), {FileName, directory, save.errorString()});
        context.ui().error(
            context.msg(QStringLiteral("% could not be saved in %.~~%"), {FileName, directory, save.errorString()}));
        return false;
    }
    for (const SaveTransaction::LogLine &line : save.logLines())
        context.logMsg(LogSeverity::Info, line.text, line.values);
    return true;
}

} // namespace kestrow
