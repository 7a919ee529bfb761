/*
 * Parses a services database into transponder and service records. The version between the
 * header's first two slashes picks the layout: 5 means one-line "t:" and "s:" records, anything
 * else means three-line blocks under "transponders" and "services". Keys, numbers and provider
 * tags are normalized so differently written values compare equal, and block-layout problems go to
 * error.
 */
#include "support/servicesdatabase.h"

#include <algorithm>
#include <cctype>

namespace kestrow::test {

namespace {

QList<QByteArray> linesOf(const QByteArray &content)
{
    QList<QByteArray> lines = content.split('\n');
    for (QByteArray &line : lines) {
        // Blank lines are kept, since the block layout reads records at fixed three-line steps.
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

QByteArray normalKey(const QByteArray &text)
{
    QList<QByteArray> fields = text.split(':');
    for (QByteArray &field : fields)
        field = ServicesDatabase::normalHex(field);
    return fields.join(':');
}

// namespace:tsid:onid of a service key (sid:namespace:tsid:onid:...).
QByteArray transponderOf(const QByteArray &keyText)
{
    const QList<QByteArray> fields = keyText.split(':');
    // Takes fields 1 to 3 of the service key, so a service's transponder matches a transponder
    // record's own key.
    return normalKey(fields.mid(1, 3).join(':'));
}

ServicesDatabase::Transponder transponder(const QByteArray &keyText, int line)
{
    ServicesDatabase::Transponder t;
    t.keyText = keyText;
    t.key = normalKey(keyText);
    t.line = line;
    return t;
}

void parseBlocks(ServicesDatabase &db, const QList<QByteArray> &lines)
{
    qsizetype i = lines.indexOf("transponders");
    if (i < 0) {
        db.error = QStringLiteral("no \"transponders\" line");
        return;
    }
    // A block is a key line, a data line holding a letter and then, after a space, colon-separated
    // fields, and a third line not read here.
    for (++i; i < lines.size() && lines.at(i) != "end"; i += 3) {
        ServicesDatabase::Transponder t = transponder(lines.at(i), static_cast<int>(i + 1));
        const QByteArray data = lines.value(i + 1).trimmed();
        const qsizetype blank = data.indexOf(' ');
        t.letter = data.left(blank);
        t.fields = blank < 0 ? QList<QByteArray>() : data.mid(blank + 1).split(':');
        db.transponders.append(t);
    }
    // The search starts from the transponders' "end". If that loop ran off the content, no
    // services line is found.
    i = lines.indexOf("services", i);
    if (i < 0) {
        db.error = QStringLiteral("no \"services\" line after the transponders");
        return;
    }
    for (++i; i < lines.size() && lines.at(i) != "end"; i += 3) {
        ServicesDatabase::Service s;
        s.keyText = lines.at(i);
        s.key = normalKey(s.keyText);
        s.transponder = transponderOf(s.keyText);
        s.name = lines.value(i + 1);
        s.provider = ServicesDatabase::Provider::parse(lines.value(i + 2));
        s.line = static_cast<int>(i + 1);
        db.services.append(s);
    }
    // An "end" line stops the loop with i inside the list, so only running off the content sets
    // this error.
    if (i >= lines.size())
        db.error = QStringLiteral("the services have no \"end\" line");
}

// t:ns:tsid:onid,<letter>:fields[,MIS/PLS:a:b:c][,T2MI:a:b]; the groups are
// the trailing fields of the three-line layout, where a T2MI pair needs the
// MIS/PLS values in front of it (-1:0:1 when lamedb5 leaves them out).
ServicesDatabase::Transponder oneLineTransponder(const QByteArray &record, int line)
{
    QList<QByteArray> parts = record.split(',');
    ServicesDatabase::Transponder t = transponder(parts.takeFirst(), line);
    const QByteArray data = parts.isEmpty() ? QByteArray() : parts.takeFirst();
    const qsizetype colon = data.indexOf(':');
    t.letter = data.left(colon);
    t.fields = colon < 0 ? QList<QByteArray>() : data.mid(colon + 1).split(':');
    QList<QByteArray> multistream;
    QList<QByteArray> t2mi;
    QList<QByteArray> unknown;
    for (const QByteArray &group : parts) {
        if (group.startsWith("MIS/PLS:"))
            multistream = group.mid(8).split(':');
        else if (group.startsWith("T2MI:"))
            t2mi = group.mid(5).split(':');
        else
            unknown.append(group);
    }
    // Example: a record whose only group is T2MI:5:6 gets -1, 0, 1, 5, 6 after its fields. Groups
    // are always placed as multistream, T2MI, then unknown, whatever their written order.
    if (multistream.isEmpty() && !t2mi.isEmpty())
        multistream = {"-1", "0", "1"};
    t.fields += multistream + t2mi + unknown;
    return t;
}

// s:sid:ns:tsid:onid:type:number:sourceid,"name"[,p:...][,c:...][,C:...][,f:...]
ServicesDatabase::Service oneLineService(const QByteArray &record, int line)
{
    ServicesDatabase::Service s;
    const qsizetype comma = record.indexOf(',');
    s.keyText = record.left(comma);
    s.key = normalKey(s.keyText);
    s.transponder = transponderOf(s.keyText);
    s.line = line;
    const QByteArray rest = comma < 0 ? QByteArray() : record.mid(comma + 1);
    // The quoted name may itself contain a quote followed by a comma, so each such pair is tried
    // in turn. The first one followed by a provider tag ends the name. Example: rest "A",B",p:X
    // gives name A",B and provider p:X.
    for (qsizetype end = rest.indexOf("\",", 1); end >= 0; end = rest.indexOf("\",", end + 1)) {
        const QByteArray tag = rest.mid(end + 2, 2);
        if (tag == "p:" || tag == "c:" || tag == "C:" || tag == "f:") {
            s.name = rest.mid(1, end - 1);
            s.provider = ServicesDatabase::Provider::parse(rest.mid(end + 2));
            return s;
        }
    }
    s.name = rest.size() >= 2 && rest.startsWith('"') && rest.endsWith('"') ? rest.mid(1, rest.size() - 2) : rest;
    return s;
}

void parseOneLineRecords(ServicesDatabase &db, const QList<QByteArray> &lines)
{
    // Starts after the header and skips lines that are neither t: nor s: records. This layout
    // never sets error.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.startsWith("t:"))
            db.transponders.append(oneLineTransponder(line.mid(2), static_cast<int>(i + 1)));
        else if (line.startsWith("s:"))
            db.services.append(oneLineService(line.mid(2), static_cast<int>(i + 1)));
    }
}

} // namespace

ServicesDatabase::Provider ServicesDatabase::Provider::parse(const QByteArray &line)
{
    Provider p;
    if (line.isEmpty())
        return p;
    bool hasPackage = false;
    bool inPackage = false;
    for (const QByteArray &entry : line.split(',')) {
        // Only the first p: entry opens the package. Entries up to the next c:, C: or f: tag are
        // joined back to it with their comma, since the split cut a name that contains commas.
        if (entry.startsWith("p:") && !hasPackage) {
            p.package = entry.mid(2);
            hasPackage = inPackage = true;
            continue;
        }
        const bool tag = entry.startsWith("c:") || entry.startsWith("C:") || entry.startsWith("f:");
        if (!tag && inPackage) {
            // A comma inside the package name.
            p.package += ',' + entry;
            continue;
        }
        inPackage = false;
        const QByteArray value = normalHex(entry.mid(2));
        if (entry.startsWith("c:"))
            p.cache.append("c:" + normalHex(entry.mid(2, 2)).rightJustified(2, '0') + '=' + normalHex(entry.mid(4)));
        else if (entry.startsWith("C:"))
            p.caids.append("C:" + value);
        else if (entry.startsWith("f:") && value != "0")
            p.flags.append("f:" + value);
        else if (!entry.startsWith("f:"))
            p.other.append(entry);
    }
    // Sorting makes lines with the same entries in another order parse equal.
    for (QList<QByteArray> *list : {&p.cache, &p.caids, &p.flags, &p.other})
        std::sort(list->begin(), list->end());
    return p;
}

ServicesDatabase ServicesDatabase::parse(const QByteArray &content)
{
    ServicesDatabase db;
    const QList<QByteArray> lines = linesOf(content);
    db.header = lines.value(0);
    const qsizetype slash = db.header.indexOf('/');
    const qsizetype next = slash < 0 ? -1 : db.header.indexOf('/', slash + 1);
    db.version = next < 0 ? QByteArray() : db.header.mid(slash + 1, next - slash - 1);
    // Example: the header eDVB services /4/ gives version 4 and the block layout. A header without
    // two slashes gives an empty version, which also uses the block layout.
    db.oneLineRecords = db.version == "5";
    if (db.oneLineRecords)
        parseOneLineRecords(db, lines);
    else
        parseBlocks(db, lines);
    return db;
}

QByteArray ServicesDatabase::normalHex(const QByteArray &text)
{
    // Up to 16 hex digits form a number: 00A0 gives a0 and 000 gives 0. Anything else is wrapped
    // in quotes, so it never equals a number's form.
    const bool hex = !text.isEmpty() && text.size() <= 16
        && std::all_of(text.cbegin(), text.cend(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!hex)
        return '"' + text + '"';
    QByteArray digits = text.toLower();
    while (digits.size() > 1 && digits.startsWith('0'))
        digits.remove(0, 1);
    return digits;
}

QByteArray ServicesDatabase::normalDecimal(const QByteArray &text)
{
    const qsizetype start = text.startsWith('-') ? 1 : 0;
    // An optional minus and up to 18 digits fit in a long long: 007 gives 7 and -0 gives 0.
    // Anything else is returned unchanged.
    const bool number = text.size() > start && text.size() <= 18
        && std::all_of(text.cbegin() + start, text.cend(), [](char c) { return c >= '0' && c <= '9'; });
    return number ? QByteArray::number(text.toLongLong()) : text;
}

} // namespace kestrow::test
