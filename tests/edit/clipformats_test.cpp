/*
 * Tests the two clipboard encodings of bouquet entries. ClipBlock writes a little-endian block: a
 * 4-byte total size, then one 320-byte record per item, with integers and length-prefixed texts at
 * fixed offsets. The tests check those offsets, cutting of long texts at a character boundary, and
 * that a damaged record is dropped or cleaned without harming the others. ClipArchive has a header
 * read big-endian here (a 4-byte format tag, a 2-byte version, a 4-byte count) and carries what
 * the records cannot. It is refused whole when damaged. The helpers at the top build fully filled
 * items, and intAt and textAt read raw fields back.
 */
#include "core/text.h"
#include "edit/clipblock.h"
#include "edit/cliparchive.h"
#include "support/serviceids.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

using namespace kestrow;

namespace {

// Gives every field a record carries a distinct non-zero value, so an offset check that lands on
// the wrong field fails.
Service service(qint32 id, const char *name)
{
    Service s;
    s.sid = 0x6D66;
    s.dvbNamespace = static_cast<qint32>(0xC00000);
    s.tsid = 0x437;
    s.onid = 1;
    s.type = 1;
    s.setRawName(name);
    s.setPackage("ARD");
    s.number = 17;
    s.frequency = 11836000;
    s.symbolRate = 27500000;
    s.setPolarisation(1);
    s.setFec(3);
    s.position = 192;
    s.videoPid = 101;
    s.audioPid = 102;
    s.teletextPid = 104;
    s.pcrPid = 101;
    s.ac3Pid = 106;
    s.setAc3Delay(-1);
    s.setPcmDelay(7);
    s.flags = 0x41;
    s.id = ServiceId(id);
    s.delivery = 's';
    s.setTransponderExtra("0:0");
    s.setRawName(s.rawName());
    return s;
}

// Pairs the entry made from the service with the service itself, as an item copied from a bouquet
// holds both.
ClipItem serviceItem(const Service &s)
{
    return {BouquetEntry::forService(s), s};
}

// The block writes the entry's own description at record offset 184 and marks the record kind "r",
// as the second record of the first test shows.
ClipItem renamedItem(const Service &s, const char *ownName)
{
    ClipItem item = serviceItem(s);
    item.entry.kind = EntryKind::RenamedService;
    item.entry.setDescription(ownName);
    return item;
}

// A marker has no service; its text is both its name and its description.
ClipItem markerItem(const char *text)
{
    ClipItem item;
    item.entry.kind = EntryKind::Marker;
    item.entry.name = QString::fromUtf8(text);
    item.entry.setDescription(text);
    return item;
}

// The block has no record kind for a stream, so encode leaves this item out; the archive keeps it
// together with its kept reference text.
ClipItem streamItem()
{
    ClipItem item;
    item.entry.kind = EntryKind::Stream;
    item.entry.name = QStringLiteral("Radio Paradise");
    item.entry.setDescription("Radio Paradise");
    item.entry.setKeptText("4097:0:2:0:0:0:0:0:0:0:http%3a//stream.example/rp.mp3:Radio Paradise");
    return item;
}

// Reads a little-endian 32-bit value with no bounds check, so callers must pass offsets inside the
// record they read.
qint32 intAt(const QByteArray &block, int offset)
{
    return qFromLittleEndian<qint32>(block.constData() + offset);
}

// Texts are stored as one length byte followed by the bytes. The length is read unsigned, so 255
// counts as 255 and not as -1. For example, byte 9 at offset 20 is followed by "Das Erste".
QByteArray textAt(const QByteArray &block, int offset)
{
    return block.mid(offset + 1, static_cast<unsigned char>(block.at(offset)));
}

// Everything of a service that travels between sets.
void expectSameService(const Service &a, const Service &b)
{
    EXPECT_EQ(a.key(), b.key());
    EXPECT_EQ(a.rawName(), b.rawName());
    EXPECT_EQ(a.package(), b.package());
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.frequency, b.frequency);
    EXPECT_EQ(a.symbolRate, b.symbolRate);
    EXPECT_EQ(a.polarisation(), b.polarisation());
    EXPECT_EQ(a.fec(), b.fec());
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.videoPid, b.videoPid);
    EXPECT_EQ(a.audioPid, b.audioPid);
    EXPECT_EQ(a.teletextPid, b.teletextPid);
    EXPECT_EQ(a.pcrPid, b.pcrPid);
    EXPECT_EQ(a.ac3Pid, b.ac3Pid);
    EXPECT_EQ(a.ac3Delay(), b.ac3Delay());
    EXPECT_EQ(a.pcmDelay(), b.pcmDelay());
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.delivery, b.delivery);
    EXPECT_EQ(a.transponderExtra(), b.transponderExtra());
    EXPECT_EQ(a.name(), b.name());
}

} // namespace

TEST(ClipBlock, RecordsLieWhereEveryCopyOfTheProgramLooksForThem)
{
    Service das = service(12, "Das Erste");
    das.flags = 0x40 | 0x80 | 0x200 | 0x01;
    // isNew is set but has no place in the record; the decode test sees it come back false.
    das.isNew = true;
    const QByteArray block
        = ClipBlock::encode({serviceItem(das), renamedItem(das, "Erstes"), markerItem("News"), streamItem()});

    // The stream has no record kind: three records.
    ASSERT_EQ(block.size(), 4 + 3 * 320);
    // The size field counts its own 4 bytes: 4 + 3 * 320 = 964.
    EXPECT_EQ(intAt(block, 0), 4 + 3 * 320);
    const QByteArray first = block.mid(4, 320);
    // The five leading integers at offsets 0 to 16 are sid, namespace, tsid, onid and type, in
    // that order.
    EXPECT_EQ(intAt(first, 0), 0x6D66);
    EXPECT_EQ(intAt(first, 4), static_cast<qint32>(0xC00000));
    EXPECT_EQ(intAt(first, 8), 0x437);
    EXPECT_EQ(intAt(first, 12), 1);
    EXPECT_EQ(intAt(first, 16), 1);
    // The name field is a length byte plus up to 50 bytes (offsets 20 to 70), which is why the
    // package starts at 71.
    EXPECT_EQ(textAt(first, 20), "Das Erste");
    EXPECT_EQ(textAt(first, 71), "ARD");
    // Number, frequency and position lie at 124, 128 and 144; the delays, the flags and the id
    // follow at 168 to 180.
    EXPECT_EQ(intAt(first, 124), 17);
    EXPECT_EQ(intAt(first, 128), 11836000);
    EXPECT_EQ(intAt(first, 144), 192);
    EXPECT_EQ(intAt(first, 168), -1);
    EXPECT_EQ(intAt(first, 172), 7);
    // Seven low bits only: New (128) and the bits above go.
    EXPECT_EQ(intAt(first, 176), 0x41);
    EXPECT_EQ(intAt(first, 180), 12);
    // A plain service has an empty own description.
    EXPECT_EQ(textAt(first, 184), "");
    // The kind letter is "n" for a service, "r" for a renamed service and "m" for a marker.
    EXPECT_EQ(textAt(first, 235), "n");
    EXPECT_EQ(textAt(first, 237), "s");
    // The transponder extra runs from 240 up to 268, where the clean name starts.
    EXPECT_EQ(textAt(first, 240), "0:0");
    EXPECT_EQ(textAt(first, 268), "Das Erste");

    const QByteArray second = block.mid(4 + 320, 320);
    EXPECT_EQ(textAt(second, 184), "Erstes");
    EXPECT_EQ(textAt(second, 235), "r");

    // Not a service: its text as name and clean name, everything else 0 or empty.
    const QByteArray marker = block.mid(4 + 640, 320);
    EXPECT_EQ(textAt(marker, 20), "News");
    EXPECT_EQ(textAt(marker, 268), "News");
    EXPECT_EQ(textAt(marker, 235), "m");
    EXPECT_EQ(textAt(marker, 71), "");
    // Covers every integer from the number at 124 through the id at 180.
    for (int offset = 124; offset < 184; offset += 4)
        EXPECT_EQ(intAt(marker, offset), 0) << offset;
}

TEST(ClipBlock, DecodingGivesBackWhatTheRecordsCarry)
{
    const Service das = service(12, "Das Erste");
    // Only a sid and a description are set; unlike the stream, this entry kind still gets a
    // record, so four items come back.
    ClipItem missing;
    missing.entry.kind = EntryKind::MissingService;
    missing.entry.name = QStringLiteral("Old channel");
    missing.entry.setDescription("Old channel");
    missing.entry.sid = 77;
    const std::vector<ClipItem> items = ClipBlock::decode(
        ClipBlock::encode({serviceItem(das), renamedItem(das, "Erstes"), markerItem("News"), missing}));

    ASSERT_EQ(items.size(), 4U);
    ASSERT_TRUE(items[0].service);
    expectSameService(*items[0].service, das);
    EXPECT_EQ(items[0].service->id, 12_id);
    // The flag travels in no record, so a decoded service is never marked new.
    EXPECT_FALSE(items[0].service->isNew);
    EXPECT_EQ(items[0].entry.kind, EntryKind::Service);
    EXPECT_EQ(items[0].entry.name, QStringLiteral("Das Erste"));
    EXPECT_EQ(items[0].entry.serviceKey(), das.key());

    EXPECT_EQ(items[1].entry.kind, EntryKind::RenamedService);
    EXPECT_EQ(items[1].entry.description(), "Erstes");
    EXPECT_EQ(items[1].entry.name, QStringLiteral("Das Erste"));

    EXPECT_EQ(items[2].entry.kind, EntryKind::Marker);
    EXPECT_EQ(items[2].entry.name, QStringLiteral("News"));
    EXPECT_FALSE(items[2].service);

    // The text of an entry without its service is its description.
    EXPECT_EQ(items[3].entry.kind, EntryKind::MissingService);
    EXPECT_EQ(items[3].entry.description(), "Old channel");
    EXPECT_EQ(items[3].entry.sid, 77);
}

TEST(ClipBlock, LongTextsAreCutAtACharacter)
{
    // 49 ASCII characters and then "é" (two bytes): byte 50 would split it.
    const QByteArray name = QByteArray(49, 'a') + "\xC3\xA9" + "bc";
    // The 50-byte name field would end inside the two-byte character, so the encoder stops before
    // it at 49 bytes.
    const QByteArray block = ClipBlock::encode({serviceItem(service(1, name.constData()))});
    EXPECT_EQ(textAt(block.mid(4), 20), QByteArray(49, 'a'));
    const std::vector<ClipItem> items = ClipBlock::decode(block);
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].service->rawName(), QByteArray(49, 'a'));
}

// Blocks another program (or a damaged clipboard) may hold. None may crash
// the reader, read past the data or bring a control character into the set.
TEST(ClipBlock, DamagedBlocksAreRefusedOrCleaned)
{
    // The two records, "One" and "Two", let each case show whether damage to one record costs the
    // other.
    const QByteArray good = ClipBlock::encode({serviceItem(service(1, "One")), serviceItem(service(2, "Two"))});
    // Each helper takes the block by value, so every case edits its own copy of the good block.
    const auto withInt = [](QByteArray block, int offset, qint32 value) {
        qToLittleEndian(value, block.data() + offset);
        return block;
    };
    const auto withByte = [](QByteArray block, int offset, char value) {
        block[offset] = value;
        return block;
    };
    const auto withText = [](QByteArray block, int offset, const QByteArray &text) {
        block[offset] = static_cast<char>(text.size());
        block.replace(offset + 1, text.size(), text);
        return block;
    };
    struct Case
    {
        const char *what;
        QByteArray block;
        QList<QByteArray> names;
    };
    // The reader trusts the data over the size field: a huge size still yields only the two
    // records present, a smaller size limits it to the records counted, and a partial record is
    // skipped. A record with a bad length, kind or extra field drops only itself.
    const std::vector<Case> cases = {
        {"nothing", QByteArray(), {}},
        {"shorter than the size field", QByteArray("\x04\x00", 2), {}},
        {"a size and no records", withInt(QByteArray(4, '\0'), 0, 4), {}},
        {"a huge count over two records", withInt(good, 0, 0x7FFFFFFF), {"One", "Two"}},
        {"a negative size", withInt(good, 0, -644), {}},
        {"a size for one record", withInt(good, 0, 4 + 320), {"One"}},
        {"the second record cut short", good.left(4 + 320 + 100), {"One"}},
        {"a size that is no multiple of 320 plus 4", withInt(good.left(4 + 320 + 100), 0, 4 + 320 + 100), {"One"}},
        {"a name length byte over 50", withByte(good, 4 + 20, 51), {"Two"}},
        {"a length byte of 255", withByte(good, 4 + 320 + 71, char(255)), {"One"}},
        {"a kind of two letters", withText(good, 4 + 235, "nn"), {"Two"}},
        {"an unknown kind", withText(good, 4 + 235, "x"), {"Two"}},
        {"an empty kind", withText(good, 4 + 235, ""), {"Two"}},
        {"an extra field length byte over 27", withByte(good, 4 + 240, 28), {"Two"}},
        {"control characters in the name", withText(good, 4 + 20, QByteArray("O\r\nn\te\x00\x7F!", 9)),
            {"One!", "Two"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<QByteArray> names;
        for (const ClipItem &item : ClipBlock::decode(c.block)) {
            // Every surviving record in these cases is a plain service record, so each item must
            // carry its service.
            ASSERT_TRUE(item.service);
            names.append(item.service->rawName());
        }
        EXPECT_EQ(names, c.names);
    }

    // Packages and descriptions lose them too; the emphasis marks of a name stay.
    QByteArray dirty = withText(good, 4 + 71, "AR\nD");
    // The name keeps the two-byte marks at its start and end, while the trailing 0x1B byte goes.
    dirty = withText(dirty, 4 + 20,
        "\xC2\x86"
        "Eins\xC2\x87\x1B");
    // Marks the record as renamed, so the description written at 184 is read as the entry's own
    // text.
    dirty = withText(dirty, 4 + 235, "r");
    dirty = withText(dirty, 4 + 184, "Mein\r\nErstes\x00");
    const std::vector<ClipItem> items = ClipBlock::decode(dirty);
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0].service->package(), "ARD");
    EXPECT_EQ(items[0].service->rawName(),
        "\xC2\x86"
        "Eins\xC2\x87");
    EXPECT_EQ(items[0].entry.description(), "MeinErstes");
}

TEST(ClipArchive, CarriesWhatTheBlockCannot)
{
    // The name is longer than the block's 50-byte field, so only the archive can carry it whole.
    Service das = service(12, "Das Erste mit einem Namen, der weit länger ist als fünfzig Zeichen");
    das.flags = 0x40 | 0x200;
    // No number at all must come back as no number, since expectSameService compares the optional
    // as a whole.
    das.number.reset();
    das.setOtherCache("c:0001ff,C:0600");
    das.setKeyExtra(":0");
    das.setTransponderExtra("2:0:1:0:0:0:1:0:0:0:0:0:0:0:0:0:0:0:0");
    ClipItem renamed = renamedItem(das, "Erstes");
    renamed.entry.setKeptText("0:0:0:");
    ClipItem subBouquet;
    subBouquet.entry.kind = EntryKind::SubBouquet;
    subBouquet.entry.name = QStringLiteral("Kids");
    subBouquet.entry.setKeptText("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.kids.tv\" ORDER BY bouquet");
    ClipItem spacer = markerItem("");
    spacer.entry.emptyDescriptionLine = true;
    ClipItem alternatives;
    alternatives.entry.kind = EntryKind::MissingService;
    alternatives.entry.setKeptText("1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.gone.tv\" ORDER BY bouquet");
    alternatives.entry.wholeReferenceKept = true;
    // Covers a service, a renamed entry with kept text, a stream, a sub-bouquet, an empty-line
    // spacer and a missing entry with its whole reference kept.
    const std::vector<ClipItem> original {serviceItem(das), renamed, streamItem(), subBouquet, spacer, alternatives};

    const std::optional<std::vector<ClipItem>> items = ClipArchive::decode(ClipArchive::encode(original));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        SCOPED_TRACE(i);
        const BouquetEntry &a = (*items)[i].entry;
        const BouquetEntry &b = original[i].entry;
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.serviceKey(), b.serviceKey());
        EXPECT_EQ(a.description(), b.description());
        EXPECT_EQ(a.keptText(), b.keptText());
        EXPECT_EQ(a.emptyDescriptionLine, b.emptyDescriptionLine);
        EXPECT_EQ(a.wholeReferenceKept, b.wholeReferenceKept);
        // Only the first two items carry a service; the rest must come back without one.
        ASSERT_EQ((*items)[i].service.has_value(), original[i].service.has_value());
        if (original[i].service) {
            expectSameService(*(*items)[i].service, *original[i].service);
            EXPECT_EQ((*items)[i].service->otherCache(), das.otherCache());
            EXPECT_EQ((*items)[i].service->keyExtra(), das.keyExtra());
        }
    }
}

TEST(ClipArchive, DamagedDataIsRefusedWhole)
{
    const QByteArray good = ClipArchive::encode({serviceItem(service(1, "One")), streamItem()});
    // Checks that the undamaged data is accepted, so each refusal below is caused by its one
    // change.
    ASSERT_TRUE(ClipArchive::decode(good));

    // Cut anywhere, it is refused without reading past its end.
    for (qsizetype size = 0; size < good.size(); ++size)
        EXPECT_FALSE(ClipArchive::decode(good.left(size))) << size;

    const auto withInt = [](QByteArray data, int offset, quint32 value) {
        qToBigEndian(value, data.data() + offset);
        return data;
    };
    EXPECT_FALSE(ClipArchive::decode(withInt(good, 0, 0x12345678))) << "another format";
    // Bytes 4 and 5 hold the version; 3 is read as a version this reader does not know.
    EXPECT_FALSE(ClipArchive::decode(good.left(4) + QByteArray("\x00\x03", 2) + good.mid(6))) << "a later version";
    EXPECT_FALSE(ClipArchive::decode(withInt(good, 6, 0xFFFFFFFF))) << "a huge count";
    // Two items were encoded, so a count of 3 runs out of data.
    EXPECT_FALSE(ClipArchive::decode(withInt(good, 6, 3))) << "a count over the items";
    QByteArray badKind = good;
    // Byte 10 is the kind of the first item, right after the 4-byte count at 6.
    badKind[10] = 99;
    EXPECT_FALSE(ClipArchive::decode(badKind)) << "an unknown kind";
}

TEST(ClipArchive, TextsLoseControlCharacters)
{
    Service s = service(1, "On\re");
    s.setPackage("AR\nD");
    s.setNames(s.rawName(), QStringLiteral("On\re"));
    ClipItem item = renamedItem(s, "Mein\x00Erstes");
    // The explicit length 12 keeps the NUL; a plain char pointer would end the text at it.
    item.entry.setDescription(QByteArray("Mein\0Erstes\n", 12));
    // U+0085 is a control character in the C1 range, and it is removed from the name like the
    // ASCII ones.
    item.entry.name = QStringLiteral("On\u0085e");
    const std::optional<std::vector<ClipItem>> items = ClipArchive::decode(ClipArchive::encode({item}));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1U);
    EXPECT_EQ((*items)[0].entry.name, QStringLiteral("One"));
    EXPECT_EQ((*items)[0].entry.description(), "MeinErstes");
    EXPECT_EQ((*items)[0].service->rawName(), "One");
    EXPECT_EQ((*items)[0].service->package(), "ARD");
    EXPECT_EQ((*items)[0].service->name(), QStringLiteral("One"));
}
