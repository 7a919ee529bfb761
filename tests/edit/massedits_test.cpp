/*
 * Tests the mass edits that change several selected services at once: type to TV, network ID,
 * transponder ID, package and the DishPro and Legacy band conversions. It also tests the ID parser
 * they share. The Edits fixture marks the small set as loaded, so any change shows up as unsaved.
 * Each edit is expected to push one undoable history step. The step must update the service and
 * re-index it under its new key. Only the type change also changes the bouquet entries that refer
 * to the service.
 */
#include "edit/edithistory.h"
#include "edit/massedits.h"
#include "support/bouquetnumber.h"
#include "support/serviceids.h"
#include "support/smallbouquetset.h"

#include <gtest/gtest.h>

using namespace kestrow;
using kestrow::test::BouquetNumber;
using kestrow::test::SmallBouquetSet;
using Kind = ScriptedUi::Kind;

namespace {

constexpr BouquetNumber Favourites {Section::Tv, 0};
constexpr BouquetNumber Ard {Section::Provider, 5};

struct Edits : SmallBouquetSet
{
    // Every mass edit pushes its step onto this history, bound to the fixture's set.
    EditHistory &history = *new EditHistory(set);

    // Starting from Loaded means hasUnsavedChanges is false until an edit changes the set.
    Edits() { set.setState(FileSet::State::Loaded); }

    // at with findId assumes the id is in the set; the tests only ask for ids 1 to 4.
    const Service &service(ServiceId id) const { return set.services().at(set.services().findId(id)); }
};

TEST(MassEdits, TypeToTvChangesTheServiceAndEveryEntryOfIt)
{
    Edits t;
    // Type 1 is the only TV type and type 2 the only radio type, so the conversion turns 2 into 1.
    t.set.setTypeLists({QStringLiteral("1")}, {QStringLiteral("2")});
    // arte as a radio service, in Favourites (renamed), a second TV bouquet and the scanned provider bouquet.
    t.set.updateService(2_id, [](Service &s) { s.type = 2; });
    t.set.appendLoadedBouquet(
        Section::Tv, {QStringLiteral("More"), {QStringLiteral("userbouquet.ace01.tv"), 1, false}});
    t.addEntry(Section::Tv, 1, 2, "arte", EntryKind::Service);
    // Each bouquet's entries for service 2 are given type 2 as well, so that the edit has entries
    // to follow in all three bouquets.
    for (const BouquetId id : {Favourites.in(t.set), t.set.bouquetId(Section::Tv, 1), Ard.in(t.set)}) {
        std::vector<BouquetEntry> entries;
        for (BouquetEntry entry : t.set.bouquet(id)->entries) {
            if (entry.serviceId == 2_id) {
                entry.serviceType = 2;
                entries.push_back(entry);
            }
        }
        t.set.changeEntries(id, entries);
    }
    t.set.showBouquet(Ard.in(t.set));

    // One service changed gives 1, in one history step for the service and all its entries.
    EXPECT_EQ(MassEdits::changeTypeToTv(t.context, t.history, {2_id}), 1);
    EXPECT_EQ(t.history.count(), 1);
    EXPECT_EQ(t.service(2_id).type, 1);
    // The key built from the new values finds the same record, so the index was updated.
    EXPECT_EQ(t.set.services().findKey({2, 0xC00000, 0x400, 1, 1}), t.set.services().findId(2_id));
    EXPECT_TRUE(t.logContains(QStringLiteral("Service arte set to type TV")));
    // The scanned provider bouquet on show was edited: it takes a number of the program's.
    const BouquetId edited = *t.set.shownBouquet();
    EXPECT_LT(t.set.bouquet(edited)->data.number, 0);
    for (const BouquetId id : {Favourites.in(t.set), t.set.bouquetId(Section::Tv, 1), edited}) {
        for (const BouquetEntry &entry : t.set.bouquet(id)->entries) {
            if (entry.serviceId == 2_id) {
                EXPECT_EQ(entry.serviceType, 1) << entry.name.toStdString();
            }
        }
    }

    t.history.undo();
    EXPECT_EQ(t.service(2_id).type, 2);
    // Undo also shows the scanned bouquet again, not the copy.
    EXPECT_EQ(t.set.shownBouquet(), Ard.in(t.set));
    for (const BouquetId id : {Favourites.in(t.set), t.set.bouquetId(Section::Tv, 1), Ard.in(t.set)}) {
        for (const BouquetEntry &entry : t.set.bouquet(id)->entries) {
            if (entry.serviceId == 2_id) {
                EXPECT_EQ(entry.serviceType, 2) << entry.name.toStdString();
            }
        }
    }
}

TEST(MassEdits, IdsAreWholeNumbersOfSixteenBits)
{
    struct Case
    {
        const char *text;
        std::optional<qint32> expected;
    };
    // Only plain decimal digits count, with blanks allowed at either end. Signs, hex, a fraction,
    // inner blanks, non-ASCII digits and values over 65535 are refused. So are overflowing texts
    // and "065535".
    const Case cases[] = {
        {"0", 0}, {"1", 1}, {" 1079 ", 1079}, {"65535", 65535}, {"065535", std::nullopt}, {"65536", std::nullopt},
        {"-1", std::nullopt}, {"+5", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt}, {"12a", std::nullopt},
        {"0x10", std::nullopt}, {"1.5", std::nullopt}, {"1 2", std::nullopt}, {"99999999999", std::nullopt},
        {"\xd9\xa3", std::nullopt}, // an Arabic-Indic digit
    };
    for (const Case &c : cases)
        EXPECT_EQ(MassEdits::parseId(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(MassEdits, NetworkIdGoesToTheServicesOnly)
{
    Edits t;
    t.ui.queueInput(QStringLiteral("133"));
    // One answer applies to both selected services.
    EXPECT_TRUE(MassEdits::editNetworkId(t.context, t.history, {1_id, 4_id}));
    EXPECT_EQ(t.ui.texts(Kind::InputText), QStringList {QStringLiteral("Edit network ID\nNetwork ID")});
    EXPECT_EQ(t.service(1_id).onid, 133);
    EXPECT_EQ(t.service(4_id).onid, 133);
    EXPECT_EQ(t.service(2_id).onid, 1);
    // Service 4 is found under the key that now holds onid 133.
    EXPECT_EQ(t.set.services().findKey({4, 0xC00000, 0x400, 133, 1}), t.set.services().findId(4_id));
    // Favourites' first entry refers to service 1 but keeps onid 1: the network ID is set on the
    // service only.
    EXPECT_EQ(t.set.bouquet(Favourites.in(t.set))->entries[0].onid, 1);
    t.history.undo();
    EXPECT_EQ(t.service(1_id).onid, 1);
    EXPECT_EQ(t.set.services().findKey({4, 0xC00000, 0x400, 1, 1}), t.set.services().findId(4_id));
}

TEST(MassEdits, CancelledDeclinedOrInvalidAnswersChangeNothing)
{
    Edits t;
    t.ui.queueInput(std::nullopt);
    // nullopt stands for Cancel.
    EXPECT_FALSE(MassEdits::editNetworkId(t.context, t.history, {1_id}));
    t.ui.queueInput(QStringLiteral("70000"));
    EXPECT_FALSE(MassEdits::editNetworkId(t.context, t.history, {1_id}));
    // A refused number shows one error whose two lines are joined by "\r".
    EXPECT_EQ(t.ui.texts(Kind::Error).join(QLatin1Char('|')).toStdString(),
        "\"70000\" is not a valid Network ID.\rEnter a whole number from 0 to 65535.");
    t.ui.queueAnswer(Ui::Answer::No);
    // Answering No to the warning ends the edit before any prompt. That is why only three input
    // prompts are counted below: two for the network ID and one for the package.
    EXPECT_FALSE(MassEdits::editTransponderId(t.context, t.history, {1_id}));
    t.ui.queueInput(std::nullopt);
    EXPECT_FALSE(MassEdits::editPackage(t.context, t.history, {1_id}));
    EXPECT_EQ(t.ui.count(Kind::InputText), 3);
    EXPECT_EQ(t.history.count(), 0);
    EXPECT_FALSE(t.set.hasUnsavedChanges());
}

TEST(MassEdits, TransponderIdAfterTheWarning)
{
    Edits t;
    t.ui.queueAnswer(Ui::Answer::Yes);
    t.ui.queueInput(QStringLiteral("1101"));
    EXPECT_TRUE(MassEdits::editTransponderId(t.context, t.history, {2_id, 3_id}));
    // The warning's title and body are separated by two "\r" characters.
    EXPECT_TRUE(t.ui.texts(Kind::Confirm).first().startsWith(QStringLiteral("Transponder Data Change\r\r")));
    EXPECT_EQ(t.service(2_id).tsid, 1101);
    EXPECT_EQ(t.service(3_id).tsid, 1101);
    EXPECT_EQ(t.service(1_id).tsid, 0x400);
    // The undo text names the edit, so it can be checked in the history's menu text.
    EXPECT_EQ(t.history.undoText(), QStringLiteral("Edit Transponder ID (TSID)"));
}

TEST(MassEdits, PackageIsTakenAsTypedWithoutControlCharacters)
{
    Edits t;
    t.ui.queueInput(QStringLiteral(" Sky  D\n"));
    EXPECT_TRUE(MassEdits::editPackage(t.context, t.history, {3_id, 1_id}));
    // Leading and inner blanks stay; the trailing newline is dropped.
    EXPECT_EQ(t.service(1_id).package(), QByteArray(" Sky  D"));
    EXPECT_EQ(t.service(3_id).package(), QByteArray(" Sky  D"));
    t.history.undo();
    EXPECT_EQ(t.service(1_id).package(), QByteArray());
}

TEST(MassEdits, BandPlanConversions)
{
    struct Case
    {
        qint32 freq;
        qint32 pol;
        qint32 dishProFreq;
        qint32 dishProPol;
        qint32 legacyFreq;
        qint32 legacyPol;
    };
    // Each pair of columns is traced through Edits built anew, with both conversions undone after
    // each case. For example, 11494000 horizontal becomes 25600000 - 11494000 = 14106000 vertical,
    // and Legacy maps it back.
    const Case cases[] = {
        // Horizontal becomes vertical about 25.6 GHz, and Legacy turns it back.
        {11494000, 0, 14106000, 1, 11494000, 0},
        // Vertical services are no DishPro candidates; below 12.7 GHz Legacy leaves them too.
        {11494000, 1, 11494000, 1, 11494000, 1},
        {12700000, 1, 12700000, 1, 12900000, 0},
        {12699999, 0, 12900001, 1, 12699999, 0},
        {14106000, 1, 14106000, 1, 11494000, 0},
    };
    for (const Case &c : cases) {
        Edits t;
        t.set.updateService(1_id, [&c](Service &s) {
            s.frequency = c.freq;
            s.setPolarisation(c.pol);
        });
        // false is passed here, and none of these calls checks an information box.
        MassEdits::convertToDishPro(t.context, t.history, {1_id}, false);
        EXPECT_EQ(t.service(1_id).frequency, c.dishProFreq) << c.freq;
        EXPECT_EQ(t.service(1_id).polarisation(), c.dishProPol) << c.freq;
        MassEdits::convertToLegacy(t.context, t.history, {1_id}, false);
        EXPECT_EQ(t.service(1_id).frequency, c.legacyFreq) << c.freq;
        EXPECT_EQ(t.service(1_id).polarisation(), c.legacyPol) << c.freq;
        // Two undos, one for each conversion call, bring the service back to the values the case
        // set.
        t.history.undo();
        t.history.undo();
        EXPECT_EQ(t.service(1_id).frequency, c.freq);
        EXPECT_EQ(t.service(1_id).polarisation(), c.pol);
    }
}

TEST(MassEdits, EveryShownServiceIsConvertedOnce)
{
    Edits t;
    // The list names a service twice (as a list sorted anew might); it is converted once.
    EXPECT_EQ(MassEdits::convertToDishPro(t.context, t.history, {4_id, 1_id, 4_id, 2_id}, true), 3);
    // Service 4 was horizontal at 11494000, so it is mirrored about 25600000. Service 3 was not
    // listed and keeps its frequency.
    EXPECT_EQ(t.service(4_id).frequency, 25600000 - 11494000);
    EXPECT_EQ(t.service(3_id).frequency, 11494000);
    EXPECT_EQ(
        t.ui.texts(Kind::Information).join(QLatin1Char('|')).toStdString(), "3 services converted to DishPro format");
    // Nothing left to convert: the set still counts as changed.
    t.history.clear();
    t.set.setState(FileSet::State::Loaded);
    EXPECT_EQ(MassEdits::convertToDishPro(t.context, t.history, {4_id, 1_id}, true), 0);
    // Services 4 and 1 are already converted, so 0 are counted, yet the call still marks the set
    // as changed.
    EXPECT_TRUE(t.set.hasUnsavedChanges());
    EXPECT_EQ(t.ui.texts(Kind::Information).last(), QStringLiteral("0 services converted to DishPro format"));
}

} // namespace
