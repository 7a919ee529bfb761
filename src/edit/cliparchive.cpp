/*
 * Reads and writes the program's own clipboard archive with QDataStream: a header of magic,
 * version and item count, then for each item the entry's kind, name, key, texts and flags,
 * followed by the service's fields when one comes along. Writers and readers must keep the same
 * fields in the same order. Decode refuses the whole archive on a wrong header, an impossible
 * count, an unknown kind or any stream error, and never returns a partial list.
 */
#include "edit/cliparchive.h"

#include "core/entrytextpool.h"
#include "core/text.h"

#include <QDataStream>
#include <QIODevice>

namespace kestrow {

namespace {

constexpr quint32 Magic = 0x4B435031; // "KCP1"
constexpr quint16 Version = 2;
// The magic number, the version and the count.
constexpr qsizetype HeaderSize = 4 + 2 + 4;
// The fewest bytes an item takes: its kind, an empty name, the key, an empty
// description, the flag of an empty description line, empty kept text, the
// flag of a whole kept reference and the flag of a service.
constexpr qsizetype SmallestItem = 1 + 4 + 5 * 4 + 4 + 1 + 4 + 1 + 1;

// The five key fields in the order both entries and services use; readService and decode read them
// back in this same order.
void writeKey(QDataStream &out, qint32 sid, qint32 uniq, qint32 tsid, qint32 nid, qint32 type)
{
    out << sid << uniq << tsid << nid << type;
}

void writeService(QDataStream &out, const Service &s)
{
    writeKey(out, s.sid, s.dvbNamespace, s.tsid, s.onid, s.type);
    // The number goes out as a presence flag and a value, 0 when absent, so the reader can tell no
    // number from a number of 0.
    out << s.rawName() << s.package() << s.number.has_value() << s.number.value_or(0);
    out << s.frequency << s.symbolRate << s.polarisation() << s.fec() << s.position << s.videoPid << s.audioPid
        << s.teletextPid << s.pcrPid << s.ac3Pid << s.ac3Delay() << s.pcmDelay() << s.flags << s.id.value();
    out << static_cast<qint8>(s.delivery) << s.transponderExtra() << s.name() << s.otherCache() << s.keyExtra();
}

// Reads exactly what writeService wrote, into locals first, then passes the texts to the setters
// with control bytes or characters removed.
void readService(QDataStream &in, Service &s)
{
    in >> s.sid >> s.dvbNamespace >> s.tsid >> s.onid >> s.type;
    bool hasNr = false;
    qint32 nr = 0;
    QByteArray name;
    QByteArray package;
    in >> name >> package >> hasNr >> nr;
    if (hasNr)
        s.number = nr;
    qint32 pol = 0;
    qint32 fec = 0;
    qint32 bsDelay = 0;
    qint32 pcmDelay = 0;
    qint32 id = 0;
    in >> s.frequency >> s.symbolRate >> pol >> fec >> s.position >> s.videoPid >> s.audioPid >> s.teletextPid
        >> s.pcrPid >> s.ac3Pid >> bsDelay >> pcmDelay >> s.flags >> id;
    s.id = ServiceId(id);
    qint8 stc = 0;
    QByteArray extra;
    QByteArray otherCache;
    QByteArray keyExtra;
    QString cleanName;
    in >> stc >> extra >> cleanName >> otherCache >> keyExtra;
    s.delivery = stc == 't' || stc == 'c' ? static_cast<char>(stc) : 's';
    s.setPackage(text::withoutControlBytes(package));
    s.setPolarisation(pol);
    s.setFec(fec);
    s.setAc3Delay(bsDelay);
    s.setPcmDelay(pcmDelay);
    s.setTransponderExtra(text::withoutControlBytes(extra));
    s.setOtherCache(text::withoutControlBytes(otherCache));
    s.setKeyExtra(text::withoutControlBytes(keyExtra));
    s.setNames(text::withoutControlBytes(name), text::withoutControlCharacters(cleanName));
}

} // namespace

QString ClipArchive::mimeType()
{
    return QStringLiteral("application/x-kestrow-entries");
}

QByteArray ClipArchive::encode(const std::vector<ClipItem> &items)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Both sides pin the same stream version, so the byte layout does not depend on the Qt version
    // that is running.
    out.setVersion(QDataStream::Qt_6_0);
    out << Magic << Version << static_cast<quint32>(items.size());
    for (const ClipItem &item : items) {
        const BouquetEntry &e = item.entry;
        out << static_cast<quint8>(e.kind) << e.name;
        writeKey(out, e.sid, e.dvbNamespace, e.tsid, e.onid, e.serviceType);
        out << e.description() << e.emptyDescriptionLine << e.keptText() << e.wholeReferenceKept
            << item.service.has_value();
        if (item.service)
            writeService(out, *item.service);
    }
    return data;
}

std::optional<std::vector<ClipItem>> ClipArchive::decode(QByteArrayView data)
{
    const QByteArray bytes = data.toByteArray();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    quint32 count = 0;
    in >> magic >> version >> count;
    if (in.status() != QDataStream::Ok || magic != Magic || version != Version)
        return std::nullopt;
    // A count the bytes cannot hold is damage, not a reason to reserve memory.
    const qsizetype left = bytes.size() - HeaderSize;
    // Example: 100 bytes leave 90 after the 10-byte header, and 90 / 36 (SmallestItem) allows at
    // most 2 items, so a count of 3 is refused.
    if (static_cast<qsizetype>(count) > left / SmallestItem)
        return std::nullopt;

    std::vector<ClipItem> items;
    items.reserve(count);
    // One pool for the whole decode, through which every item's description and kept text are
    // shared.
    EntryTextPool texts;
    for (quint32 i = 0; i < count; ++i) {
        ClipItem item;
        BouquetEntry &e = item.entry;
        quint8 kind = 0;
        bool hasService = false;
        QByteArray descr;
        QByteArray keptText;
        in >> kind >> e.name >> e.sid >> e.dvbNamespace >> e.tsid >> e.onid >> e.serviceType;
        in >> descr >> e.emptyDescriptionLine >> keptText >> e.wholeReferenceKept >> hasService;
        // A kind number above SubBouquet's value refuses all the data, not only this item.
        if (kind > static_cast<quint8>(EntryKind::SubBouquet))
            return std::nullopt;
        e.kind = static_cast<EntryKind>(kind);
        e.name = text::withoutControlCharacters(e.name);
        e.shareTexts(texts.texts(text::withoutControlBytes(descr), text::withoutControlBytes(keptText)));
        if (hasService) {
            Service service;
            readService(in, service);
            item.service = std::move(service);
        }
        // A read that ran short sets the stream status, so the whole archive is refused here
        // rather than returning the items read so far.
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace kestrow
