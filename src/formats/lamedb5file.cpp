#include "formats/lamedb5file.h"

#include "formats/linereader.h"

#include <QList>

namespace kestrow {

namespace {

QList<QByteArrayView> split(QByteArrayView text, char separator)
{
    QList<QByteArrayView> parts;
    qsizetype start = 0;
    while (true) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0) {
            parts.append(text.sliced(start));
            return parts;
        }
        parts.append(text.sliced(start, at - start));
        start = at + 1;
    }
}

// The entries of a provider list, split where an entry begins: a package
// may hold "," itself. The package entry is returned apart.
struct ProviderEntries
{
    QByteArray package; // with its "p:"; empty when there is none
    QList<QByteArrayView> others;
};

ProviderEntries providerEntries(QByteArrayView text)
{
    ProviderEntries result;
    QList<QByteArrayView> entries;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(',', start);
        while (end >= 0 && !Lamedb5File::startsEntry(text.sliced(end + 1)))
            end = text.indexOf(',', end + 1);
        if (end < 0)
            end = text.size();
        entries.append(text.sliced(start, end - start));
        start = end + 1;
    }
    for (const QByteArrayView entry : entries) {
        if (entry.startsWith("p:") && result.package.isEmpty())
            result.package = entry.toByteArray();
        else if (!entry.isEmpty())
            result.others.append(entry);
    }
    return result;
}

// The end of a quoted name that begins at `open`: the first quote followed
// by the end of the line or by "," and an entry. Names may hold quotes.
qsizetype closingQuote(QByteArrayView line, qsizetype open)
{
    for (qsizetype at = line.indexOf('"', open + 1); at >= 0; at = line.indexOf('"', at + 1)) {
        if (at + 1 == line.size() || (line.at(at + 1) == ',' && Lamedb5File::startsEntry(line.sliced(at + 2))))
            return at;
    }
    return -1;
}

// "t:ns:tsid:onid,s:values[,MIS/PLS:a:b:c][,T2MI:d:e]" as the two lines of
// a `lamedb` transponder block.
void appendTransponder(QByteArray &out, QByteArrayView record)
{
    const QList<QByteArrayView> groups = split(record, ',');
    QByteArrayView multistream;
    QByteArrayView t2mi;
    for (qsizetype i = 2; i < groups.size(); ++i) {
        if (groups.at(i).startsWith("MIS/PLS:"))
            multistream = groups.at(i).sliced(8);
        else if (groups.at(i).startsWith("T2MI:"))
            t2mi = groups.at(i).sliced(5);
    }
    out += groups.at(0).sliced(2);
    out += "\n\t";
    const QByteArrayView tuning = groups.value(1);
    if (tuning.size() >= 2 && tuning.at(1) == ':') {
        out += tuning.at(0);
        out += ' ';
        out += tuning.sliced(2);
    } else {
        out += tuning;
    }
    if (!multistream.isEmpty()) {
        out += ':';
        out += multistream;
    } else if (!t2mi.isEmpty()) {
        out += ":-1:0:1";
    }
    if (!t2mi.isEmpty()) {
        out += ':';
        out += t2mi;
    }
    out += "\n/\n";
}

// `s:key,"name",entries` as the three lines of a `lamedb` service block.
void appendService(QByteArray &out, QByteArrayView record)
{
    const QByteArrayView body = record.sliced(2);
    const qsizetype comma = body.indexOf(',');
    const QByteArrayView key = comma < 0 ? body : body.first(comma);
    QByteArrayView name;
    QByteArrayView entries;
    if (comma >= 0) {
        const QByteArrayView rest = body.sliced(comma + 1);
        const qsizetype close = rest.startsWith('"') ? closingQuote(rest, 0) : -1;
        if (close > 0) {
            name = rest.sliced(1, close - 1);
            entries = close + 2 <= rest.size() ? rest.sliced(close + 2) : QByteArrayView();
        } else {
            entries = rest;
        }
    }
    out += key;
    out += '\n';
    out += name;
    out += '\n';
    // The package goes last, where `lamedb` keeps it, so that a "," in it
    // stays part of it; `lamedb5` leaves out an empty one.
    const ProviderEntries provider = providerEntries(entries);
    for (const QByteArrayView entry : provider.others) {
        out += entry;
        out += ',';
    }
    out += provider.package.isEmpty() ? QByteArrayView("p:") : QByteArrayView(provider.package);
    out += '\n';
}

} // namespace

bool Lamedb5File::startsEntry(QByteArrayView text)
{
    return text.size() >= 2 && text.at(1) == ':'
        && (text.at(0) == 'p' || text.at(0) == 'c' || text.at(0) == 'C' || text.at(0) == 'f');
}

QByteArray Lamedb5File::toServicesFile(QByteArrayView lamedb5)
{
    QByteArray transponders;
    QByteArray services;
    LineReader lines(lamedb5);
    while (const auto line = lines.next()) {
        if (line->startsWith("t:"))
            appendTransponder(transponders, *line);
        else if (line->startsWith("s:"))
            appendService(services, *line);
    }
    QByteArray out;
    out.reserve(transponders.size() + services.size() + 64);
    out += "eDVB services /4/\ntransponders\n";
    out += transponders;
    out += "end\nservices\n";
    out += services;
    out += "end\n";
    return out;
}

} // namespace kestrow
