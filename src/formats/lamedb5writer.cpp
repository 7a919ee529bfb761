#include "formats/lamedb5writer.h"

#include "core/numbers.h"
#include "formats/lamedb5file.h"

namespace kestrow {

namespace {

// The first "," at or after `from` where an entry begins; -1 when none is.
qsizetype entryComma(QByteArrayView text, qsizetype from)
{
    for (qsizetype at = text.indexOf(',', from); at >= 0; at = text.indexOf(',', at + 1)) {
        if (Lamedb5File::startsEntry(text.sliced(at + 1)))
            return at;
    }
    return -1;
}

// Where the first package entry of an entry list begins, -1 without one:
// "p:" at the start or after ",", which always begins an entry. No hex
// digit is a "p", so the first one found is nearly always it.
qsizetype packageStart(QByteArrayView entries)
{
    for (qsizetype at = entries.indexOf('p'); at >= 0; at = entries.indexOf('p', at + 1)) {
        if ((at == 0 || entries.at(at - 1) == ',') && at + 1 < entries.size() && entries.at(at + 1) == ':')
            return at;
    }
    return -1;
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

// The provider line of a `lamedb` service block as the entries of a
// `lamedb5` record, each with "," in front.
char *putEntries(char *at, QByteArrayView provider)
{
    // The entries are split where an entry begins, since a package may
    // hold "," itself; only the first of them can be empty, when the list
    // begins with ",", and it goes.
    QByteArrayView entries = provider;
    if (entries.startsWith(',') && Lamedb5File::startsEntry(entries.sliced(1)))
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
    return at;
}

} // namespace

Lamedb5Writer::Lamedb5Writer(qsizetype expected)
    // About as long as the `lamedb`: a service gains a few bytes, a
    // transponder loses some.
    : m_out(expected + expected / 8 + 1024)
{
    m_out
        += "eDVB services /5/\n"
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
}

void Lamedb5Writer::addTransponder(QByteArrayView key, QByteArrayView values)
{
    const QByteArrayView data = values.trimmed();
    if (data.size() < 2)
        return;
    putTransponder(m_out, asLine(key), data);
    ++m_transponders;
}

bool Lamedb5Writer::plainEntries(QByteArrayView kept, QByteArrayView package)
{
    return !kept.startsWith(',') && packageStart(kept) < 0 && entryComma(package, 0) < 0;
}

void Lamedb5Writer::addKeptEntries(
    QByteArrayView key, bool sourceId, QByteArrayView name, QByteArrayView entries, QByteArrayView package)
{
    // The whole provider line goes the careful way; it puts a "," before
    // the other entries beside those around the package.
    m_line.clear();
    m_line += entries;
    m_line += "p:";
    m_line += package;
    char *at = m_out.room(key.size() + name.size() + m_line.size() + 16);
    at = putKeyAndName(at, key, sourceId, name);
    at = putEntries(at, m_line);
    *at++ = '\n';
    m_out.advanceTo(at);
    ++m_services;
}

QByteArray Lamedb5Writer::take()
{
    m_out += "# done. ";
    numbers::appendDecimal(m_out, m_transponders);
    m_out += " channels and ";
    numbers::appendDecimal(m_out, m_services);
    m_out += " services\n";
    return m_out.take();
}

} // namespace kestrow
