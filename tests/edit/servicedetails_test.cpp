/*
 * Tests the service details dialog's logic: building Fields from a service, checking Fields in
 * Edit, Copy and New mode, saving them as one history step, working out the DVB namespace, and
 * listing the bouquets that hold a service. The fixture gives all four services of the small set a
 * package and transponder extra, so the fields read from them are complete. snapshot turns the
 * services file, as a save writes it, and every entry's key into bytes, and the undo tests compare
 * those bytes. check returns the first failing message or an empty string, and save refuses and
 * shows that message.
 */
#include "core/fileset.h"
#include "core/text.h"
#include "edit/edithistory.h"
#include "edit/servicedetails.h"
#include "formats/servicesfile.h"
#include "support/serviceids.h"
#include "support/smallbouquetset.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>

using namespace kestrow;
using kestrow::test::SmallBouquetSet;
using Mode = ServiceDetails::Mode;
using Fields = ServiceDetails::Fields;

namespace {

const Service &serviceOf(const FileSet &set, ServiceId id)
{
    // findId must find the id; every call here uses an id the set holds.
    return set.services().at(set.services().findId(id));
}

// The services as a save writes them, and every entry's key: what an undo must give back.
QByteArray snapshot(const FileSet &set)
{
    // A fixed date keeps the written bytes the same from one call to the next, so two snapshots
    // can be compared.
    QByteArray out = ServicesFile::write(set, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    for (const BouquetSection &section : set.tree().sections()) {
        for (const BouquetNode &node : section.children) {
            // Each entry adds its id and key fields, so an undo that missed an entry's key would
            // not match.
            for (const BouquetEntry &entry : node.entries)
                out += QStringLiteral("%1:%2:%3:%4:%5:%6\n")
                           .arg(entry.id.value)
                           .arg(entry.sid)
                           .arg(entry.dvbNamespace)
                           .arg(entry.tsid)
                           .arg(entry.onid)
                           .arg(entry.serviceType)
                           .toUtf8();
        }
    }
    return out;
}

struct DetailsTest : ::testing::Test
{
    DetailsTest()
    {
        // Copy refuses an empty "other parameters" field, so every service gets one here, along
        // with a package.
        t.set.updateServices({1_id, 2_id, 3_id, 4_id}, [](Service &s) {
            s.setPackage("Sender");
            s.setTransponderExtra(":2:0");
        });
    }

    SmallBouquetSet t;
    const Context &context = t.context;
    // save pushes its step here.
    EditHistory &history = *new EditHistory(t.set);

    // Reads the dialog fields of a service the set holds.
    [[nodiscard]] Fields fieldsOf(ServiceId id) const { return ServiceDetails::fieldsOf(serviceOf(t.set, id)); }
};

TEST_F(DetailsTest, SaveIsRefusedWithTheFirstFailingCheck)
{
    const QString missing = QStringLiteral("Enter something in all fields marked with a red *!");
    const QString frequency = QStringLiteral("Frequency must be a numeric value!");
    const QString pids = QStringLiteral("Do not specify the audio PID if you also specify the AC3 PID.");
    const QString whole = QStringLiteral("\"Service ID\" must be a whole number in decimal format!");
    struct Case
    {
        const char *what;
        Mode mode;
        ServiceId service;
        std::function<void(Fields &)> change;
        QString expected;
    };
    // Each case starts from a service's fields, or from New fields filled below, and changes one
    // thing. check must return that case's message, or an empty text when it passes.
    const Case cases[] = {
        {"as shown", Mode::Edit, 1_id, [](Fields &) {}, {}},
        {"no name", Mode::Edit, 1_id, [](Fields &f) { f.name.clear(); }, missing},
        {"a blank is a name", Mode::Edit, 1_id, [](Fields &f) { f.name = QStringLiteral(" "); }, {}},
        {"no number", Mode::Edit, 1_id, [](Fields &f) { f.nr.clear(); }, missing},
        {"no lock chosen", Mode::Edit, 1_id, [](Fields &f) { f.lock.reset(); }, missing},
        {"edit needs no namespace", Mode::Edit, 1_id, [](Fields &f) { f.dvbNamespace.clear(); }, {}},
        {"copy needs a namespace", Mode::Copy, 1_id, [](Fields &f) { f.dvbNamespace.clear(); }, missing},
        {"copy of a satellite service needs a polarisation", Mode::Copy, 1_id, [](Fields &f) { f.pol.reset(); },
            missing},
        {"copy of a cable service needs none", Mode::Copy, 3_id,
            [](Fields &f) {
                f.position = QStringLiteral("Cable");
                f.pol.reset();
                f.fec.reset();
                f.symb.clear();
            },
            {}},
        {"copy needs other parameters", Mode::Copy, 1_id, [](Fields &f) { f.extra.clear(); }, missing},
        {"new needs a position", Mode::New, 0_id, [](Fields &f) { f.position.clear(); }, missing},
        {"frequency with a comma", Mode::Edit, 1_id, [](Fields &f) { f.freq = QStringLiteral("11,5"); }, frequency},
        {"audio and AC3", Mode::Edit, 1_id,
            [](Fields &f) {
                f.apid = QStringLiteral("101");
                f.ac3pid = QStringLiteral("102");
            },
            pids},
        {"AC3 alone", Mode::Edit, 1_id,
            [](Fields &f) {
                f.apid.clear();
                f.ac3pid = QStringLiteral("102");
            },
            {}},
        {"a sign inside a number", Mode::Edit, 1_id, [](Fields &f) { f.sid = QStringLiteral("1-2"); }, whole},
        {"beyond 32 bits", Mode::Edit, 1_id, [](Fields &f) { f.sid = QStringLiteral("4294967296"); }, whole},
        {"a frequency IsNumeric passes", Mode::Edit, 1_id, [](Fields &f) { f.freq = QStringLiteral("1-2"); },
            QStringLiteral("\"Frequency\" must be a whole number in decimal format!")},
    };
    for (const Case &c : cases) {
        // New fields start mostly empty, so every required field is set to "1" and the choices to
        // 0. Each New case then fails only on the field it clears.
        Fields f = c.mode == Mode::New ? ServiceDetails::newFields(t.set) : fieldsOf(c.service);
        if (c.mode == Mode::New) {
            f.position = QStringLiteral("19,2");
            f.name = f.package = f.type = f.sid = f.tsid = f.onid = f.freq = f.symb = f.dvbNamespace
                = QStringLiteral("1");
            f.pol = f.fec = 0;
        }
        c.change(f);
        // Compared as std::string so that a failure prints both texts.
        EXPECT_EQ(ServiceDetails::check(t.context, c.mode, f).toStdString(), c.expected.toStdString()) << c.what;
    }

    // A refused save writes nothing and says why.
    const QByteArray before = snapshot(t.set);
    Fields f = fieldsOf(1_id);
    // The empty name fails the first check, so save stops before it changes anything.
    f.name.clear();
    EXPECT_FALSE(ServiceDetails::save(context, history, Mode::Edit, 1_id, f));
    // The refusal is shown as one error with check's message.
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Error), QStringList {missing});
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(snapshot(t.set), before);
}

TEST_F(DetailsTest, EditChangesTheServiceAndItsEntriesAndUndoesExactly)
{
    t.set.updateService(1_id, [](Service &s) {
        s.flags = 0x80 | 0x01;
        // The raw name holds two extra byte pairs around "Das"; the name field shows the text
        // without them.
        s.setRawName(QByteArray("\xC2\x86"
                                "Das\xC2\x87 Erste"));
    });
    const QByteArray before = snapshot(t.set);
    Fields f = fieldsOf(1_id);
    // The extra bytes are not part of the name field.
    EXPECT_EQ(f.name, QStringLiteral("Das Erste"));
    f.sid = QStringLiteral("28106");
    f.keep = false;
    f.hide = true;
    f.package = QStringLiteral("ARD");
    ASSERT_EQ(ServiceDetails::save(context, history, Mode::Edit, 1_id, f), 1_id);
    EXPECT_EQ(history.count(), 1);

    const Service &s = serviceOf(t.set, 1_id);
    EXPECT_EQ(s.sid, 28106);
    // Only the K, H and P bits the dialog shows change; an untouched name keeps its marks.
    EXPECT_EQ(s.flags, 0x80 | 0x02);
    // The name field was not changed, so the raw name keeps its extra bytes.
    EXPECT_EQ(s.rawName(),
        QByteArray("\xC2\x86"
                   "Das\xC2\x87 Erste"));
    EXPECT_EQ(s.package(), QByteArray("ARD"));
    // An edit changes the record in place; no service is added.
    EXPECT_EQ(t.set.services().size(), 4);
    // The entries that stand for the service follow its new key; the others stay.
    EXPECT_EQ(t.set.bouquet(t.set.bouquetId(Section::Tv, 0))->entries[0].sid, 28106);
    EXPECT_EQ(t.set.bouquet(t.set.bouquetId(Section::Provider, 5))->entries[1].sid, 28106);
    EXPECT_EQ(t.set.bouquet(t.set.bouquetId(Section::Tv, 0))->entries[1].sid, 2);

    history.undo();
    // One undo puts back the service and every entry key.
    EXPECT_EQ(snapshot(t.set), before);
    history.redo();
    EXPECT_EQ(serviceOf(t.set, 1_id).sid, 28106);
}

// The DVB-S2 rates of today's sets are shown and chosen like the others.
TEST_F(DetailsTest, SecondGenerationFecRatesAreFields)
{
    t.set.updateService(1_id, [](Service &s) { s.setFec(9); });
    Fields f = fieldsOf(1_id);
    // Rate 9 is shown as it is, and 7 can be chosen and saved.
    EXPECT_EQ(f.fec, 9);
    f.fec = 7;
    ASSERT_EQ(ServiceDetails::save(context, history, Mode::Edit, 1_id, f), 1_id);
    EXPECT_EQ(serviceOf(t.set, 1_id).fec(), 7);
}

TEST_F(DetailsTest, CopyAndNewAddOneServiceThatUndoTakesAway)
{
    const QByteArray before = snapshot(t.set);
    // A copy takes the id after the last one the set has handed out.
    const ServiceId next = t.set.lastServiceId().next();
    ASSERT_EQ(ServiceDetails::save(context, history, Mode::Copy, 4_id, fieldsOf(4_id)), next);
    ASSERT_EQ(t.set.services().size(), 5);
    const Service &copy = serviceOf(t.set, next);
    // The copy has the same key as its source; both records stay in the set.
    EXPECT_EQ(copy.key(), serviceOf(t.set, 4_id).key());
    EXPECT_EQ(copy.rawName(), QByteArray("ZDF"));
    // The position field "19,2" is stored as 192, as "13,0" becomes 130 below.
    EXPECT_EQ(copy.position, 192);
    history.undo();
    EXPECT_EQ(snapshot(t.set), before);

    ASSERT_EQ(t.set.highestServiceNumber(), 4);
    Fields f = ServiceDetails::newFields(t.set);
    // A new service is proposed the number after the highest one, 4 + 1 = 5.
    EXPECT_EQ(f.nr, QStringLiteral("5"));
    EXPECT_EQ(f.extra, QStringLiteral(":2:0"));
    f.position = QStringLiteral("13,0");
    f.name = QStringLiteral("Neu");
    f.package = QStringLiteral("Paket");
    f.type = QStringLiteral("2");
    f.sid = QStringLiteral("77");
    f.tsid = QStringLiteral("1100");
    f.onid = QStringLiteral("1");
    f.freq = QStringLiteral("11778");
    f.symb = QStringLiteral("27500");
    f.dvbNamespace = QStringLiteral("8519680");
    f.nr = QStringLiteral("900");
    f.pol = 1;
    f.fec = 3;
    // With usePids set and no other box ticked, the flags checked below come to 4.
    f.usePids = true;
    const std::optional<ServiceId> added = ServiceDetails::save(context, history, Mode::New, 0_id, f);
    ASSERT_TRUE(added);
    const Service &fresh = serviceOf(t.set, *added);
    EXPECT_EQ(fresh.position, 130);
    // A position in degrees makes the new service a satellite one, 's'.
    EXPECT_EQ(fresh.delivery, 's');
    EXPECT_EQ(t.set.serviceTypeText(fresh.type), QStringLiteral("Radio"));
    EXPECT_EQ(fresh.transponderExtra(), QByteArray(":2:0"));
    EXPECT_EQ(fresh.flags, 4);
    EXPECT_EQ(fresh.number, 900);
    // Number 900 becomes the highest number in the set.
    EXPECT_EQ(t.set.highestServiceNumber(), 900);
    history.undo();
    EXPECT_EQ(snapshot(t.set), before);
    // The numbers the service took are free again: the next new service is
    // proposed number 5 and gets the same record number.
    EXPECT_EQ(ServiceDetails::newFields(t.set).nr, QStringLiteral("5"));
    // The same fields saved again get the same service id that the undone service had.
    EXPECT_EQ(ServiceDetails::save(context, history, Mode::New, 0_id, f), added);
    history.undo();
    history.redo();
    // Redo brings back the service with number 900.
    EXPECT_EQ(t.set.highestServiceNumber(), 900);
}

TEST_F(DetailsTest, TerrestrialAndCableServicesKeepTheirPositionCodes)
{
    // Service 2 becomes terrestrial with the position code 8888; service 3, a cable service, has
    // 9999.
    t.set.updateService(2_id, [](Service &s) {
        s.delivery = 't';
        s.position = 8888;
    });
    for (const auto &[id, code] : {std::pair {2_id, 8888}, std::pair {3_id, 9999}}) {
        Fields f = fieldsOf(id);
        // Terrestrial and cable services show an empty position field.
        EXPECT_TRUE(f.position.isEmpty());
        f.position = id == 2_id ? QStringLiteral("Terrestrial") : QStringLiteral("Cable");
        f.name = QStringLiteral("renamed");
        ASSERT_TRUE(ServiceDetails::save(context, history, Mode::Edit, id, f));
        // Saving with "Terrestrial" or "Cable" as the position keeps the code the service already
        // had.
        EXPECT_EQ(serviceOf(t.set, id).position, code);
        EXPECT_EQ(serviceOf(t.set, id).rawName(), QByteArray("renamed"));
    }
}

TEST_F(DetailsTest, NamespaceIsCalculatedFromTheTransponderFields)
{
    struct Case
    {
        char kind;
        const char *tsid;
        const char *onid;
        const char *position;
        const char *freq;
        QString expected;
    };
    // Each case expects the namespace text for its delivery kind and fields. At 19,2, TSID 1 and
    // TSID 1101 give different values, and the terrestrial and cable cases give negative ones.
    const Case cases[] = {
        {'s', "1", "1", "19,2", "11778", QStringLiteral("12594690")},
        {'s', "1101", "1", "19,2", "11778", QStringLiteral("12582912")},
        {'s', "1", "133", "356,0", "11778", QStringLiteral("-2621440")},
        {'t', "1", "1", "Terrestrial", "474000", QStringLiteral("-286392320")},
        {'c', "1", "1", "Cable", "394000", QStringLiteral("-65536")},
    };
    for (const Case &c : cases) {
        // The form name is passed on for the error messages shown below; the cases themselves show
        // none.
        EXPECT_EQ(
            ServiceDetails::calculateNamespace(t.context, ServiceDetails::FormName, c.kind, QString::fromLatin1(c.tsid),
                QString::fromLatin1(c.onid), QString::fromLatin1(c.position), QString::fromLatin1(c.freq)),
            c.expected)
            << c.position << " " << c.tsid;
    }
    // With no position the result is empty, and the first error below is shown.
    EXPECT_FALSE(ServiceDetails::calculateNamespace(t.context, ServiceDetails::FormName, 's', QStringLiteral("1"),
        QStringLiteral("1"), QString(), QStringLiteral("11778")));
    // "11.5x" is no number, so the result is empty and the frequency error is shown.
    EXPECT_FALSE(ServiceDetails::calculateNamespace(t.context, ServiceDetails::FormName, 's', QStringLiteral("1"),
        QStringLiteral("1"), QStringLiteral("19,2"), QStringLiteral("11.5x")));
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Error),
        (QStringList {QStringLiteral("You must first enter the satellite position and frequency fields before you "
                                     "can calculate the namespace."),
            QStringLiteral("Frequency must be a numeric value!")}));
}

TEST_F(DetailsTest, EveryEntryOfTheServiceIsListedWithItsBouquet)
{
    // Adds a radio section, placed before the provider section, so that its bouquet is listed
    // between the TV and provider bouquets.
    t.set.addSection(Section::Radio, Section::Provider);
    t.set.appendLoadedBouquet(
        Section::Radio, {QStringLiteral("Music"), {QStringLiteral("userbouquet.ace00.radio"), 0, false}});
    // A second plain entry in Favourites and a renamed one in Music both refer to service 1.
    t.addEntry(Section::Tv, 0, 1, "Das Erste again", EntryKind::Service);
    t.addEntry(Section::Radio, 0, 1, "Das Erste", EntryKind::RenamedService, "heard");
    // One line per entry, as bouquet name and section caption in tree order. Favourites appears
    // twice because it holds service 1 twice, and the renamed entry counts too.
    EXPECT_EQ(ServiceDetails::bouquetsHolding(t.set, serviceOf(t.set, 1_id)),
        (QStringList {QStringLiteral("Favourites (TV User Bouquets)"), QStringLiteral("Favourites (TV User Bouquets)"),
            QStringLiteral("Music (Radio User Bouquets)"), QStringLiteral("ARD (Providers)")}));
    // Service 3 is in one bouquet only, so it gets one line.
    EXPECT_TRUE(ServiceDetails::bouquetsHolding(t.set, serviceOf(t.set, 3_id)).size() == 1);
}

} // namespace
