#include "formats/lamedb5file.h"

#include "core/bytewriter.h"
#include "core/numbers.h"
#include "core/text.h"
#include "formats/linereader.h"

#include <QList>

#include <cstring>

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

// Whether a provider entry ("p:", "c:", "C:", "f:") begins here.
bool startsEntry(QByteArrayView text)
{
    return text.size() >= 2 && text.at(1) == ':'
        && (text.at(0) == 'p' || text.at(0) == 'c' || text.at(0) == 'C' || text.at(0) == 'f');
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
        while (end >= 0 && !startsEntry(text.sliced(end + 1)))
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
        if (at + 1 == line.size() || (line.at(at + 1) == ',' && startsEntry(line.sliced(at + 2))))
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

// Writing `lamedb5` goes over the whole services file on every save of a
// set that has one: it is one pass over the `lamedb` text, each record put
// straight into the new file's bytes, nothing allocated per line.

// Where `c` is first found at or after `from`; -1 when it is not. Called
// several times for every service, where QByteArrayView::indexOf is a call
// into the library each time: about 9 M instructions more for 100,000
// services (as counting each key's ":" one byte at a time would be 10 M).
qsizetype find(QByteArrayView text, char c, qsizetype from)
{
    if (from >= text.size())
        return -1;
    const auto *found
        = static_cast<const char *>(std::memchr(text.data() + from, c, static_cast<size_t>(text.size() - from)));
    return found ? found - text.data() : -1;
}

// The first "," at or after `from` where an entry begins; -1 when none is.
qsizetype entryComma(QByteArrayView text, qsizetype from)
{
    for (qsizetype at = find(text, ',', from); at >= 0; at = find(text, ',', at + 1)) {
        if (startsEntry(text.sliced(at + 1)))
            return at;
    }
    return -1;
}

// Where the first package entry of an entry list begins, -1 without one:
// "p:" at the start or after ",", which always begins an entry. No hex
// digit is a "p", so the first one found is nearly always it.
qsizetype packageStart(QByteArrayView entries)
{
    for (qsizetype at = find(entries, 'p', 0); at >= 0; at = find(entries, 'p', at + 1)) {
        if ((at == 0 || entries.at(at - 1) == ',') && at + 1 < entries.size() && entries.at(at + 1) == ':')
            return at;
    }
    return -1;
}

// Whether a service key has its seventh value, the source id: six ":" or
// more. Keys are counted eight bytes at a time.
bool hasSourceId(QByteArrayView key)
{
    constexpr quint64 Colons = 0x3A3A3A3A3A3A3A3AULL;
    constexpr quint64 LowBits = ~text::HighBits;
    constexpr quint64 EachByte = 0x0101010101010101ULL;
    qsizetype colons = 0;
    qsizetype at = 0;
    for (; key.size() - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, key.data() + at, sizeof word);
        // Bytes that hold ":" are zero here; only theirs keep the high bit
        // clear when one is added to the lower seven bits of each.
        const quint64 x = word ^ Colons;
        const quint64 matches = ~(((x & LowBits) + LowBits) | x) & text::HighBits;
        colons += static_cast<qsizetype>(((matches >> 7) * EachByte) >> 56);
    }
    for (; at < key.size(); ++at)
        colons += key.at(at) == ':' ? 1 : 0;
    return colons >= 6;
}

// The two lines of a `lamedb` transponder block as
// "t:ns:tsid:onid,s:values[,MIS/PLS:a:b:c][,T2MI:d:e]"; `data` is trimmed
// and holds at least the type and its separator.
void putTransponder(ByteWriter &out, QByteArrayView key, QByteArrayView data)
{
    out += "t:";
    out += key;
    out += ',';
    out += data.at(0);
    out += ':';
    const QByteArrayView values = data.sliced(2);
    // A DVB-S line carries eleven values up to the pilot; then three
    // multistream values and the T2-MI values, which `lamedb5` puts into
    // groups of their own. Where the first fifteen values end tells which
    // groups there are.
    constexpr int SatelliteValues = 11;
    constexpr int MultistreamEnd = SatelliteValues + 3;
    constexpr int T2miEnd = MultistreamEnd + 2;
    qsizetype colons[T2miEnd - 1];
    int found = 0;
    if (data.at(0) == 's') {
        for (qsizetype i = 0; i < values.size() && found < T2miEnd - 1; ++i) {
            if (values.at(i) == ':')
                colons[found++] = i;
        }
    }
    if (found < SatelliteValues) {
        out += values;
    } else {
        out += values.first(colons[SatelliteValues - 1]);
        if (found >= MultistreamEnd - 1) {
            const qsizetype from = colons[SatelliteValues - 1] + 1;
            const qsizetype to = found >= MultistreamEnd ? colons[MultistreamEnd - 1] : values.size();
            const QByteArrayView multistream = values.sliced(from, to - from);
            // No stream id, PLS code 0 and the gold PLS mode are left out.
            if (multistream != "-1:0:1") {
                out += ",MIS/PLS:";
                out += multistream;
            }
        }
        // Two T2-MI values or more go along; a lone one does not.
        if (found >= T2miEnd - 1) {
            out += ",T2MI:";
            out += values.sliced(colons[MultistreamEnd - 1] + 1);
        }
    }
    out += '\n';
}

// The three lines of a `lamedb` service block as
// `s:key,"name",entries`.
void putService(ByteWriter &out, QByteArrayView key, QByteArrayView name, QByteArrayView provider)
{
    // Besides the three lines go "s:", ":0", the quotes, "," before the
    // name, the package and the other entries, and the line end.
    char *at = out.room(key.size() + name.size() + provider.size() + 16);
    at = ByteWriter::put(at, "s:");
    at = ByteWriter::put(at, key);
    // The source id is always there in `lamedb5`.
    if (!hasSourceId(key))
        at = ByteWriter::put(at, ":0");
    at = ByteWriter::put(at, ",\"");
    at = ByteWriter::put(at, name);
    *at++ = '"';

    // The entries are split where an entry begins, since a package may
    // hold "," itself; only the first of them can be empty, when the list
    // begins with ",", and it goes.
    QByteArrayView entries = provider;
    if (entries.startsWith(',') && startsEntry(entries.sliced(1)))
        entries = entries.sliced(1);
    // The first package goes first, as receivers write it, and is left out
    // when empty; the other entries follow in their order.
    const qsizetype packageFrom = packageStart(entries);
    const qsizetype packageTo = packageFrom < 0 ? -1 : entryComma(entries, packageFrom + 2);
    const qsizetype packageEnd = packageTo < 0 ? entries.size() : packageTo;
    if (packageFrom < 0) {
        if (!entries.isEmpty()) {
            *at++ = ',';
            at = ByteWriter::put(at, entries);
        }
    } else {
        if (packageEnd - packageFrom > 2) {
            *at++ = ',';
            at = ByteWriter::put(at, entries.sliced(packageFrom, packageEnd - packageFrom));
        }
        // The entries before the package without the "," in front of it,
        // then those after it with theirs.
        if (packageFrom > 0) {
            *at++ = ',';
            at = ByteWriter::put(at, entries.first(packageFrom - 1));
        }
        at = ByteWriter::put(at, entries.sliced(packageEnd));
    }
    *at++ = '\n';
    out.advanceTo(at);
}

} // namespace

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

QByteArray Lamedb5File::fromServicesFile(QByteArrayView lamedb)
{
    // About as long as the `lamedb`: a service gains a few bytes, a
    // transponder loses some.
    ByteWriter out(lamedb.size() + lamedb.size() / 8 + 1024);
    out += "eDVB services /5/\n"
           "# Transponders: t:dvb_namespace:transport_stream_id:original_network_id,FEPARMS\n"
           "#     DVBS  FEPARMS:   s:frequency:symbol_rate:polarisation:fec:orbital_position:inversion:flags\n"
           "#     DVBS2 FEPARMS:   s:frequency:symbol_rate:polarisation:fec:orbital_position:inversion:flags:"
           "system:modulation:rolloff:pilot[,MIS/PLS:is_id:pls_code:pls_mode][,T2MI:t2mi_plp_id:t2mi_pid]\n"
           "#     DVBT  FEPARMS:   t:frequency:bandwidth:code_rate_HP:code_rate_LP:modulation:transmission_mode:"
           "guard_interval:hierarchy:inversion:flags:system:plp_id\n"
           "#     DVBC  FEPARMS:   c:frequency:symbol_rate:inversion:modulation:fec_inner:flags:system\n"
           "#     ATSC  FEPARMS:   a:frequency:inversion:modulation:flags:system\n"
           "# Services    : s:service_id:dvb_namespace:transport_stream_id:original_network_id:service_type:"
           "service_number:source_id,\"service_name\"[,p:provider_name][,c:cached_pid]*[,C:cached_capid]*[,f:flags]\n";

    LineReader lines(lamedb);
    int transponders = 0;
    int services = 0;
    lines.skipPast("transponders");
    while (const auto key = lines.next()) {
        if (*key == "end")
            break;
        const QByteArrayView data = lines.next().value_or(QByteArrayView()).trimmed();
        (void)lines.next(); // "/"
        if (data.size() < 2)
            continue;
        putTransponder(out, *key, data);
        ++transponders;
    }
    lines.skipPast("services");
    while (const auto key = lines.next()) {
        if (*key == "end")
            break;
        const QByteArrayView name = lines.next().value_or(QByteArrayView());
        const QByteArrayView provider = lines.next().value_or(QByteArrayView());
        putService(out, *key, name, provider);
        ++services;
    }
    out += "# done. ";
    numbers::appendDecimal(out, transponders);
    out += " channels and ";
    numbers::appendDecimal(out, services);
    out += " services\n";
    return out.take();
}

} // namespace kestrow
