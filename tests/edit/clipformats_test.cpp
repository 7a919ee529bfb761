#include "core/text.h"
#include "edit/clipblock.h"
#include "edit/cliparchive.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

using namespace kestrow;

namespace {

Service service(qint32 id, const char *name)
{
    Service s;
    s.servSID = 0x6D66;
    s.servUniq = static_cast<qint32>(0xC00000);
    s.servTSID = 0x437;
    s.servNID = 1;
    s.servType = 1;
    s.setServName(name);
    s.setServPackage("ARD");
    s.servNr = 17;
    s.servFreq = 11836000;
    s.servSymb = 27500000;
    s.setServPol(1);
    s.setServFEC(3);
    s.servPos = 192;
    s.servVPID = 101;
    s.servAPID = 102;
    s.servTPID = 104;
    s.servPPID = 101;
    s.serv3PID = 106;
    s.setServC07BSDelay(-1);
    s.setServc08PCMDelay(7);
    s.servFlags = 0x41;
    s.servAceNr = id;
    s.servSTC = 's';
    s.setServExtra("0:0");
    s.setServName(s.servName());
    return s;
}

ClipItem serviceItem(const Service &s)
{
    return {BouquetEntry::forService(s), s};
}

ClipItem renamedItem(const Service &s, const char *ownName)
{
    ClipItem item = serviceItem(s);
    item.entry.kind = EntryKind::RenamedService;
    item.entry.setDescr(ownName);
    return item;
}

ClipItem markerItem(const char *text)
{
    ClipItem item;
    item.entry.kind = EntryKind::Marker;
    item.entry.Name = QString::fromUtf8(text);
    item.entry.setDescr(text);
    return item;
}

ClipItem streamItem()
{
    ClipItem item;
    item.entry.kind = EntryKind::Stream;
    item.entry.Name = QStringLiteral("Radio Paradise");
    item.entry.setDescr("Radio Paradise");
    item.entry.setKeptText("4097:0:2:0:0:0:0:0:0:0:http%3a//stream.example/rp.mp3:Radio Paradise");
    return item;
}

qint32 intAt(const QByteArray &block, int offset)
{
    return qFromLittleEndian<qint32>(block.constData() + offset);
}

QByteArray textAt(const QByteArray &block, int offset)
{
    return block.mid(offset + 1, static_cast<unsigned char>(block.at(offset)));
}

// Everything of a service that travels between sets.
void expectSameService(const Service &a, const Service &b)
{
    EXPECT_EQ(a.key(), b.key());
    EXPECT_EQ(a.servName(), b.servName());
    EXPECT_EQ(a.servPackage(), b.servPackage());
    EXPECT_EQ(a.servNr, b.servNr);
    EXPECT_EQ(a.servFreq, b.servFreq);
    EXPECT_EQ(a.servSymb, b.servSymb);
    EXPECT_EQ(a.servPol(), b.servPol());
    EXPECT_EQ(a.servFEC(), b.servFEC());
    EXPECT_EQ(a.servPos, b.servPos);
    EXPECT_EQ(a.servVPID, b.servVPID);
    EXPECT_EQ(a.servAPID, b.servAPID);
    EXPECT_EQ(a.servTPID, b.servTPID);
    EXPECT_EQ(a.servPPID, b.servPPID);
    EXPECT_EQ(a.serv3PID, b.serv3PID);
    EXPECT_EQ(a.servC07BSDelay(), b.servC07BSDelay());
    EXPECT_EQ(a.servc08PCMDelay(), b.servc08PCMDelay());
    EXPECT_EQ(a.servFlags, b.servFlags);
    EXPECT_EQ(a.servSTC, b.servSTC);
    EXPECT_EQ(a.servExtra(), b.servExtra());
    EXPECT_EQ(a.servCleanName(), b.servCleanName());
}

} // namespace

TEST(ClipBlock, RecordsLieWhereEveryCopyOfTheProgramLooksForThem)
{
    Service das = service(12, "Das Erste");
    das.servFlags = 0x40 | 0x80 | 0x200 | 0x01;
    das.servNew = true;
    const QByteArray block
        = ClipBlock::encode({serviceItem(das), renamedItem(das, "Erstes"), markerItem("News"), streamItem()});

    // The stream has no record kind: three records.
    ASSERT_EQ(block.size(), 4 + 3 * 320);
    EXPECT_EQ(intAt(block, 0), 4 + 3 * 320);
    const QByteArray first = block.mid(4, 320);
    EXPECT_EQ(intAt(first, 0), 0x6D66);
    EXPECT_EQ(intAt(first, 4), static_cast<qint32>(0xC00000));
    EXPECT_EQ(intAt(first, 8), 0x437);
    EXPECT_EQ(intAt(first, 12), 1);
    EXPECT_EQ(intAt(first, 16), 1);
    EXPECT_EQ(textAt(first, 20), "Das Erste");
    EXPECT_EQ(textAt(first, 71), "ARD");
    EXPECT_EQ(intAt(first, 124), 17);
    EXPECT_EQ(intAt(first, 128), 11836000);
    EXPECT_EQ(intAt(first, 144), 192);
    EXPECT_EQ(intAt(first, 168), -1);
    EXPECT_EQ(intAt(first, 172), 7);
    // Seven low bits only: New (128) and the bits above go.
    EXPECT_EQ(intAt(first, 176), 0x41);
    EXPECT_EQ(intAt(first, 180), 12);
    EXPECT_EQ(textAt(first, 184), "");
    EXPECT_EQ(textAt(first, 235), "n");
    EXPECT_EQ(textAt(first, 237), "s");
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
    for (int offset = 124; offset < 184; offset += 4)
        EXPECT_EQ(intAt(marker, offset), 0) << offset;
}

TEST(ClipBlock, DecodingGivesBackWhatTheRecordsCarry)
{
    const Service das = service(12, "Das Erste");
    ClipItem missing;
    missing.entry.kind = EntryKind::MissingService;
    missing.entry.Name = QStringLiteral("Old channel");
    missing.entry.setDescr("Old channel");
    missing.entry.SID = 77;
    const std::vector<ClipItem> items = ClipBlock::decode(
        ClipBlock::encode({serviceItem(das), renamedItem(das, "Erstes"), markerItem("News"), missing}));

    ASSERT_EQ(items.size(), 4U);
    ASSERT_TRUE(items[0].service);
    expectSameService(*items[0].service, das);
    EXPECT_EQ(items[0].service->servAceNr, 12);
    EXPECT_FALSE(items[0].service->servNew);
    EXPECT_EQ(items[0].entry.kind, EntryKind::Service);
    EXPECT_EQ(items[0].entry.Name, QStringLiteral("Das Erste"));
    EXPECT_EQ(items[0].entry.serviceKey(), das.key());

    EXPECT_EQ(items[1].entry.kind, EntryKind::RenamedService);
    EXPECT_EQ(items[1].entry.Descr(), "Erstes");
    EXPECT_EQ(items[1].entry.Name, QStringLiteral("Das Erste"));

    EXPECT_EQ(items[2].entry.kind, EntryKind::Marker);
    EXPECT_EQ(items[2].entry.Name, QStringLiteral("News"));
    EXPECT_FALSE(items[2].service);

    // The text of an entry without its service is its description.
    EXPECT_EQ(items[3].entry.kind, EntryKind::MissingService);
    EXPECT_EQ(items[3].entry.Descr(), "Old channel");
    EXPECT_EQ(items[3].entry.SID, 77);
}

TEST(ClipBlock, LongTextsAreCutAtACharacter)
{
    // 49 ASCII characters and then "é" (two bytes): byte 50 would split it.
    const QByteArray name = QByteArray(49, 'a') + "\xC3\xA9" + "bc";
    const QByteArray block = ClipBlock::encode({serviceItem(service(1, name.constData()))});
    EXPECT_EQ(textAt(block.mid(4), 20), QByteArray(49, 'a'));
    const std::vector<ClipItem> items = ClipBlock::decode(block);
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].service->servName(), QByteArray(49, 'a'));
}

// Blocks another program (or a damaged clipboard) may hold. None may crash
// the reader, read past the data or bring a control character into the set.
TEST(ClipBlock, DamagedBlocksAreRefusedOrCleaned)
{
    const QByteArray good = ClipBlock::encode({serviceItem(service(1, "One")), serviceItem(service(2, "Two"))});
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
            ASSERT_TRUE(item.service);
            names.append(item.service->servName());
        }
        EXPECT_EQ(names, c.names);
    }

    // Packages and descriptions lose them too; the emphasis marks of a name stay.
    QByteArray dirty = withText(good, 4 + 71, "AR\nD");
    dirty = withText(dirty, 4 + 20,
        "\xC2\x86"
        "Eins\xC2\x87\x1B");
    dirty = withText(dirty, 4 + 235, "r");
    dirty = withText(dirty, 4 + 184, "Mein\r\nErstes\x00");
    const std::vector<ClipItem> items = ClipBlock::decode(dirty);
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0].service->servPackage(), "ARD");
    EXPECT_EQ(items[0].service->servName(),
        "\xC2\x86"
        "Eins\xC2\x87");
    EXPECT_EQ(items[0].entry.Descr(), "MeinErstes");
}

TEST(ClipArchive, CarriesWhatTheBlockCannot)
{
    Service das = service(12, "Das Erste mit einem Namen, der weit länger ist als fünfzig Zeichen");
    das.servFlags = 0x40 | 0x200;
    das.servNr.reset();
    das.setServOtherCache("c:0001ff,C:0600");
    das.setServKeyExtra(":0");
    das.setServExtra("2:0:1:0:0:0:1:0:0:0:0:0:0:0:0:0:0:0:0");
    ClipItem renamed = renamedItem(das, "Erstes");
    renamed.entry.setKeptText("0:0:0:");
    ClipItem subBouquet;
    subBouquet.entry.kind = EntryKind::SubBouquet;
    subBouquet.entry.Name = QStringLiteral("Kids");
    subBouquet.entry.setKeptText("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.kids.tv\" ORDER BY bouquet");
    ClipItem spacer = markerItem("");
    spacer.entry.EmptyDescriptionLine = true;
    ClipItem alternatives;
    alternatives.entry.kind = EntryKind::MissingService;
    alternatives.entry.setKeptText("1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.gone.tv\" ORDER BY bouquet");
    alternatives.entry.WholeReferenceKept = true;
    const std::vector<ClipItem> original {serviceItem(das), renamed, streamItem(), subBouquet, spacer, alternatives};

    const std::optional<std::vector<ClipItem>> items = ClipArchive::decode(ClipArchive::encode(original));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        SCOPED_TRACE(i);
        const BouquetEntry &a = (*items)[i].entry;
        const BouquetEntry &b = original[i].entry;
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.serviceKey(), b.serviceKey());
        EXPECT_EQ(a.Descr(), b.Descr());
        EXPECT_EQ(a.KeptText(), b.KeptText());
        EXPECT_EQ(a.EmptyDescriptionLine, b.EmptyDescriptionLine);
        EXPECT_EQ(a.WholeReferenceKept, b.WholeReferenceKept);
        ASSERT_EQ((*items)[i].service.has_value(), original[i].service.has_value());
        if (original[i].service) {
            expectSameService(*(*items)[i].service, *original[i].service);
            EXPECT_EQ((*items)[i].service->servOtherCache(), das.servOtherCache());
            EXPECT_EQ((*items)[i].service->servKeyExtra(), das.servKeyExtra());
        }
    }
}

TEST(ClipArchive, DamagedDataIsRefusedWhole)
{
    const QByteArray good = ClipArchive::encode({serviceItem(service(1, "One")), streamItem()});
    ASSERT_TRUE(ClipArchive::decode(good));

    // Cut anywhere, it is refused without reading past its end.
    for (qsizetype size = 0; size < good.size(); ++size)
        EXPECT_FALSE(ClipArchive::decode(good.left(size))) << size;

    const auto withInt = [](QByteArray data, int offset, quint32 value) {
        qToBigEndian(value, data.data() + offset);
        return data;
    };
    EXPECT_FALSE(ClipArchive::decode(withInt(good, 0, 0x12345678))) << "another format";
    EXPECT_FALSE(ClipArchive::decode(good.left(4) + QByteArray("\x00\x03", 2) + good.mid(6))) << "a later version";
    EXPECT_FALSE(ClipArchive::decode(withInt(good, 6, 0xFFFFFFFF))) << "a huge count";
    EXPECT_FALSE(ClipArchive::decode(withInt(good, 6, 3))) << "a count over the items";
    QByteArray badKind = good;
    badKind[10] = 99;
    EXPECT_FALSE(ClipArchive::decode(badKind)) << "an unknown kind";
}

TEST(ClipArchive, TextsLoseControlCharacters)
{
    Service s = service(1, "On\re");
    s.setServPackage("AR\nD");
    s.setServNames(s.servName(), QStringLiteral("On\re"));
    ClipItem item = renamedItem(s, "Mein\x00Erstes");
    item.entry.setDescr(QByteArray("Mein\0Erstes\n", 12));
    item.entry.Name = QStringLiteral("On\u0085e");
    const std::optional<std::vector<ClipItem>> items = ClipArchive::decode(ClipArchive::encode({item}));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1U);
    EXPECT_EQ((*items)[0].entry.Name, QStringLiteral("One"));
    EXPECT_EQ((*items)[0].entry.Descr(), "MeinErstes");
    EXPECT_EQ((*items)[0].service->servName(), "One");
    EXPECT_EQ((*items)[0].service->servPackage(), "ARD");
    EXPECT_EQ((*items)[0].service->servCleanName(), QStringLiteral("One"));
}
