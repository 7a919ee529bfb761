/*
 * Packs clipboard items into the fixed block of 320-byte records and unpacks them again. Each
 * record holds little-endian 32-bit numbers and length-prefixed short strings at fixed offsets.
 * Encode first picks the items that have a record kind, then fills a zero-filled block. Decode
 * reads as many whole records as both the stored size and the bytes allow, and drops the records
 * it cannot read.
 */
#include "edit/clipblock.h"

#include "core/text.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <optional>

namespace kestrow {

namespace {

// Offsets of the record's fields.
enum Offset {
    // Each text field takes a length byte plus its capacity. The name at 20 with 50 bytes ends at
    // 71, where the package starts, and the clean name at 268 ends at 319, inside the 320-byte
    // record.
    SidAt = 0,
    UniqAt = 4,
    TsidAt = 8,
    NidAt = 12,
    TypeAt = 16,
    NameAt = 20,
    PackageAt = 71,
    NrAt = 124,
    FreqAt = 128,
    SymbAt = 132,
    PolAt = 136,
    FecAt = 140,
    PosAt = 144,
    VpidAt = 148,
    ApidAt = 152,
    TpidAt = 156,
    PpidAt = 160,
    ThirdPidAt = 164,
    BsDelayAt = 168,
    PcmDelayAt = 172,
    FlagsAt = 176,
    serviceIdAt = 180,
    DescrAt = 184,
    KindAt = 235,
    StcAt = 237,
    ExtraAt = 240,
    CleanNameAt = 268,
};

// Capacities count bytes of text, without the length byte in front of each field.
constexpr int TextCapacity = 50;
constexpr int KindCapacity = 1;
constexpr int StcCapacity = 2;
constexpr int ExtraCapacity = 27;
// The flags a record keeps: the "New" mark (128) and everything above it go.
constexpr qint32 RecordFlags = 0x7F;

void putInt(char *record, int at, qint32 value)
{
    qToLittleEndian(value, record + at);
}

// A short string: a length byte and the text, cut to the capacity at a
// character so that no UTF-8 sequence is split.
void putText(char *record, int at, int capacity, QByteArrayView text)
{
    // Example: capacity 50 and a text whose two-byte character starts at byte 49. Byte 50 is a
    // continuation byte, so the size steps back to 49 and the whole character is dropped. A text
    // that is not cut is never shortened.
    qsizetype size = std::min<qsizetype>(text.size(), capacity);
    while (size > 0 && size < text.size() && (static_cast<unsigned char>(text.at(size)) & 0xC0) == 0x80)
        --size;
    record[at] = static_cast<char>(size);
    std::copy_n(text.data(), size, record + at + 1);
}

qint32 getInt(const char *record, int at)
{
    return qFromLittleEndian<qint32>(record + at);
}

// A short string of the record; nothing when its length byte is over the capacity.
std::optional<QByteArray> getText(const char *record, int at, int capacity)
{
    // A length up to the capacity is read as it stands; any bytes left in the field past it are
    // ignored.
    const int size = static_cast<unsigned char>(record[at]);
    if (size > capacity)
        return std::nullopt;
    return text::withoutControlBytes(QByteArrayView(record + at + 1, size));
}

// The letter that names the entry's kind in a record. It is 0 for streams and sub-bouquets, and
// encode takes 0 as "no record".
char kindOf(const BouquetEntry &entry)
{
    switch (entry.kind) {
    case EntryKind::Service: return 'n';
    case EntryKind::RenamedService: return 'r';
    case EntryKind::MissingService: return 's';
    case EntryKind::Marker: return 'm';
    case EntryKind::Stream:
    case EntryKind::SubBouquet: break;
    }
    return 0;
}

// Writes into a record that encode has zero-filled, so fields left unwritten stay 0. Only a
// service or renamed entry that comes with its service fills the service fields; anything else
// carries the key, the kind letter and its caption.
void encodeItem(char *record, const ClipItem &item, char kind)
{
    const BouquetEntry &entry = item.entry;
    putInt(record, SidAt, entry.sid);
    putInt(record, UniqAt, entry.dvbNamespace);
    putInt(record, TsidAt, entry.tsid);
    putInt(record, NidAt, entry.onid);
    putInt(record, TypeAt, entry.serviceType);
    const char letter[1] = {kind};
    putText(record, KindAt, KindCapacity, QByteArrayView(letter, 1));
    if ((kind == 'n' || kind == 'r') && item.service) {
        const Service &s = *item.service;
        putText(record, NameAt, TextCapacity, s.rawName());
        putText(record, PackageAt, TextCapacity, s.package());
        putInt(record, NrAt, s.number.value_or(0));
        putInt(record, FreqAt, s.frequency);
        putInt(record, SymbAt, s.symbolRate);
        putInt(record, PolAt, s.polarisation());
        putInt(record, FecAt, s.fec());
        putInt(record, PosAt, s.position);
        putInt(record, VpidAt, s.videoPid);
        putInt(record, ApidAt, s.audioPid);
        putInt(record, TpidAt, s.teletextPid);
        putInt(record, PpidAt, s.pcrPid);
        putInt(record, ThirdPidAt, s.ac3Pid);
        putInt(record, BsDelayAt, s.ac3Delay());
        putInt(record, PcmDelayAt, s.pcmDelay());
        // The same mask is applied on reading, so only the seven low flag bits pass through the
        // block.
        putInt(record, FlagsAt, s.flags & RecordFlags);
        putInt(record, serviceIdAt, s.id.value());
        if (kind == 'r')
            putText(record, DescrAt, TextCapacity, entry.caption().toUtf8());
        const char stc[1] = {s.delivery};
        putText(record, StcAt, StcCapacity, QByteArrayView(stc, 1));
        putText(record, ExtraAt, ExtraCapacity, s.transponderExtra());
        putText(record, CleanNameAt, TextCapacity, s.name().toUtf8());
        return;
    }
    // Markers, entries without a service and service entries whose service did not come along put
    // their caption in both name fields.
    const QByteArray caption = entry.caption().toUtf8();
    putText(record, NameAt, TextCapacity, caption);
    putText(record, CleanNameAt, TextCapacity, caption);
}

std::optional<ClipItem> decodeRecord(const char *record)
{
    const std::optional<QByteArray> kind = getText(record, KindAt, KindCapacity);
    const std::optional<QByteArray> name = getText(record, NameAt, TextCapacity);
    const std::optional<QByteArray> package = getText(record, PackageAt, TextCapacity);
    const std::optional<QByteArray> descr = getText(record, DescrAt, TextCapacity);
    const std::optional<QByteArray> stc = getText(record, StcAt, StcCapacity);
    const std::optional<QByteArray> extra = getText(record, ExtraAt, ExtraCapacity);
    const std::optional<QByteArray> cleanName = getText(record, CleanNameAt, TextCapacity);
    // The kind field must hold exactly one letter. Any text that fails its check drops the record
    // before anything is built.
    if (!kind || !name || !package || !descr || !stc || !extra || !cleanName || kind->size() != 1)
        return std::nullopt;
    const char letter = kind->at(0);

    ClipItem item;
    BouquetEntry &entry = item.entry;
    entry.sid = getInt(record, SidAt);
    entry.dvbNamespace = getInt(record, UniqAt);
    entry.tsid = getInt(record, TsidAt);
    entry.onid = getInt(record, NidAt);
    entry.serviceType = getInt(record, TypeAt);
    switch (letter) {
    // Markers and missing services keep the name text both as their name and as their description.
    case 'm':
        entry.kind = EntryKind::Marker;
        entry.name = CleanServiceName(*name);
        entry.setDescription(*name);
        return item;
    case 's':
        // The text of such an entry is its description, which the bouquet
        // file keeps for it.
        entry.kind = EntryKind::MissingService;
        entry.name = CleanServiceName(*name);
        entry.setDescription(*name);
        return item;
    case 'n':
    case 'r': break;
    default: return std::nullopt;
    }

    Service s;
    s.sid = entry.sid;
    s.dvbNamespace = entry.dvbNamespace;
    s.tsid = entry.tsid;
    s.onid = entry.onid;
    s.type = entry.serviceType;
    s.setPackage(*package);
    // The block has no presence flag for the number, so a decoded service always has one, 0
    // included.
    s.number = getInt(record, NrAt);
    s.frequency = getInt(record, FreqAt);
    s.symbolRate = getInt(record, SymbAt);
    s.setPolarisation(getInt(record, PolAt));
    s.setFec(getInt(record, FecAt));
    s.position = getInt(record, PosAt);
    s.videoPid = getInt(record, VpidAt);
    s.audioPid = getInt(record, ApidAt);
    s.teletextPid = getInt(record, TpidAt);
    s.pcrPid = getInt(record, PpidAt);
    s.ac3Pid = getInt(record, ThirdPidAt);
    s.setAc3Delay(getInt(record, BsDelayAt));
    s.setPcmDelay(getInt(record, PcmDelayAt));
    s.flags = getInt(record, FlagsAt) & RecordFlags;
    s.id = ServiceId(getInt(record, serviceIdAt));
    // An empty delivery field counts as satellite, as does any letter other than 't' or 'c'.
    const char delivery = stc->isEmpty() ? 's' : stc->at(0);
    s.delivery = delivery == 't' || delivery == 'c' ? delivery : 's';
    s.setTransponderExtra(*extra);
    // A record without a clean name gives only the raw name to the service.
    if (cleanName->isEmpty())
        s.setRawName(*name);
    else
        s.setNames(*name, QString::fromUtf8(*cleanName));

    // The entry's name follows the service's name, whatever the record's kind letter.
    entry.name = s.name();
    // A renamed entry without its own name is a plain one.
    entry.kind = letter == 'r' && !descr->isEmpty() ? EntryKind::RenamedService : EntryKind::Service;
    if (entry.kind == EntryKind::RenamedService)
        entry.setDescription(*descr);
    item.service = std::move(s);
    return item;
}

} // namespace

QString ClipBlock::formatName()
{
    return QStringLiteral("Kestrow_Cut_and_Paste_Services");
}

QString ClipBlock::mimeType()
{
#ifdef Q_OS_WIN
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(formatName());
#else
    return formatName();
#endif
}

QByteArray ClipBlock::encode(const std::vector<ClipItem> &items)
{
    std::vector<std::pair<const ClipItem *, char>> carried;
    carried.reserve(items.size());
    for (const ClipItem &item : items) {
        if (const char kind = kindOf(item.entry))
            carried.emplace_back(&item, kind);
    }
    // The stored size counts its own four bytes: three carried items give 4 + 3 × 320 = 964.
    const qsizetype size = 4 + static_cast<qsizetype>(carried.size()) * RecordSize;
    QByteArray block(size, '\0');
    qToLittleEndian(static_cast<qint32>(size), block.data());
    char *record = block.data() + 4;
    for (const auto &[item, kind] : carried) {
        encodeItem(record, *item, kind);
        record += RecordSize;
    }
    return block;
}

std::vector<ClipItem> ClipBlock::decode(QByteArrayView block)
{
    if (block.size() < 4)
        return {};
    const qint32 stored = qFromLittleEndian<qint32>(block.data());
    const qsizetype present = (block.size() - 4) / RecordSize;
    // Example: a stored 964 with only 500 bytes given. Present is 496 / 320 = 1 and 964 / 320 = 3,
    // so one record is read. A negative stored size reads none.
    const qsizetype count = std::min<qsizetype>(std::max(stored, 0) / RecordSize, present);
    std::vector<ClipItem> items;
    items.reserve(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        // Records that fail to decode are skipped, so the list can be shorter than the count.
        if (std::optional<ClipItem> item = decodeRecord(block.data() + 4 + i * RecordSize))
            items.push_back(std::move(*item));
    }
    return items;
}

} // namespace kestrow
