/*
 * Tests TransponderEdit: check validates the field texts, and save rewrites the tuning data of
 * every service on a transponder key. When the key itself changes, save also re-keys services and
 * bouquet entries, and asks before joining a key some other service already has. The fixture adds
 * service 5 on the separate key Other. This gives each test a transponder that must stay
 * untouched, or that the edited one joins. snapshot turns every service's tuning data and every
 * entry's key into text lines, so an undo can be compared exactly with the state before.
 */
#include "core/fileset.h"
#include "edit/edithistory.h"
#include "edit/transponderedit.h"
#include "support/serviceids.h"
#include "support/smallbouquetset.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kestrow;
using kestrow::test::SmallBouquetSet;
using Fields = TransponderEdit::Fields;

namespace {

// The key of services 1 to 4 of the small set, made of namespace, transponder id and network id.
const TransponderKey Astra {0xC00000, 0x400, 1};
const TransponderKey Other {0x820000, 0x3EF, 1};

// The service with a given id; every id looked up in these tests exists.
const Service &serviceOf(const FileSet &set, ServiceId id)
{
    return set.services().at(set.services().findId(id));
}

// Every service's tuning data and every entry's key, for the exact undo.
QStringList snapshot(const FileSet &set)
{
    // One line per service, then one per entry in tree order, so both order and content are
    // compared.
    QStringList lines;
    for (const Service &s : set.services())
        lines << QStringLiteral("%1 %2:%3:%4 %5 %6 %7 %8 %9 %10")
                     .arg(s.id.value())
                     .arg(s.dvbNamespace)
                     .arg(s.tsid)
                     .arg(s.onid)
                     .arg(s.frequency)
                     .arg(s.symbolRate)
                     .arg(s.polarisation())
                     .arg(s.fec())
                     .arg(s.position)
                     .arg(QString::fromUtf8(s.transponderExtra()));
    for (const BouquetSection &section : set.tree().sections()) {
        for (const BouquetNode &node : section.children) {
            for (const BouquetEntry &e : node.entries)
                lines << QStringLiteral("%1 %2:%3:%4").arg(e.id.value).arg(e.dvbNamespace).arg(e.tsid).arg(e.onid);
        }
    }
    return lines;
}

struct TransponderTest : ::testing::Test
{
    // Service 5 is added and then moved to the key Other, apart from services 1 to 4.
    TransponderTest()
    {
        // A service on a transponder of its own, kept on it by an entry.
        t.addService(5, "ORF1", 192, 's');
        t.set.updateService(5_id, [](Service &s) {
            s.dvbNamespace = Other.dvbNamespace;
            s.tsid = Other.tsid;
        });
    }

    SmallBouquetSet t;
    const Context &context = t.context;
    // Edits through this history let a test undo a save and compare snapshots.
    EditHistory &history = *new EditHistory(t.set);
};

// check returns the message of the first failing check, or an empty string when the fields may be
// saved.
TEST_F(TransponderTest, SaveIsRefusedWithTheFirstFailingCheck)
{
    const QString missing = QStringLiteral("Enter something in all fields marked with a red *!");
    struct Case
    {
        const char *what;
        char kind;
        std::function<void(Fields &)> change;
        QString expected;
    };
    // A satellite service needs FEC, position and namespace. The cable case ('c') passes with FEC,
    // polarisation and symbol rate all empty. "11.5" fails as non-numeric, and 99999999999 fails
    // the whole-number check.
    const Case cases[] = {
        {"as shown", 's', [](Fields &) {}, {}},
        {"no position", 's', [](Fields &f) { f.position.clear(); }, missing},
        {"no namespace", 's', [](Fields &f) { f.dvbNamespace.clear(); }, missing},
        {"no FEC on a satellite", 's', [](Fields &f) { f.fec.reset(); }, missing},
        {"no FEC on cable", 'c',
            [](Fields &f) {
                f.fec.reset();
                f.pol.reset();
                f.symb.clear();
            },
            {}},
        {"other parameters may be empty", 's', [](Fields &f) { f.extra.clear(); }, {}},
        {"frequency with a point", 's', [](Fields &f) { f.freq = QStringLiteral("11.5"); },
            QStringLiteral("Frequency must be a numeric value!")},
        {"TSID beyond 32 bits", 's', [](Fields &f) { f.tsid = QStringLiteral("99999999999"); },
            QStringLiteral("\"Transponder ID\" must be a whole number in decimal format!")},
    };
    for (const Case &c : cases) {
        Fields f = TransponderEdit::fieldsOf(serviceOf(t.set, 1_id));
        // pol and fec are optionals that fieldsOf may leave empty; setting both to 0 makes the
        // unchanged "as shown" case pass.
        f.pol = f.fec = 0;
        c.change(f);
        EXPECT_EQ(TransponderEdit::check(t.context, c.kind, f).toStdString(), c.expected.toStdString()) << c.what;
    }
}

TEST_F(TransponderTest, AFrequencyChangeReachesEveryServiceAndNoEntry)
{
    const QStringList before = snapshot(t.set);
    Fields f = TransponderEdit::fieldsOf(serviceOf(t.set, 1_id));
    f.freq = QStringLiteral("11523000");
    f.pol = 1;
    f.fec = 3;
    // The comma form "19,2" is stored as position 192, as the check on service 2 below shows.
    f.position = QStringLiteral("19,2");
    // The key stays Astra, so only tuning data changes: services 1 to 4 are counted and service 5
    // is left alone.
    EXPECT_EQ(TransponderEdit::save(context, history, Astra, 's', f, true), 4);
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Information),
        QStringList {QStringLiteral("Transponder data of 4 services changed.")});
    for (const ServiceId id : {1_id, 2_id, 3_id, 4_id}) {
        EXPECT_EQ(serviceOf(t.set, id).frequency, 11523000) << id;
        EXPECT_EQ(serviceOf(t.set, id).fec(), 3) << id;
    }
    EXPECT_EQ(serviceOf(t.set, 5_id).frequency, 11494000);
    // A satellite service takes the chosen position; the cable one keeps its own.
    EXPECT_EQ(serviceOf(t.set, 2_id).position, 192);
    // Service 3 is the cable one, so its position stays 0.
    EXPECT_EQ(serviceOf(t.set, 3_id).position, 0);
    EXPECT_EQ(history.count(), 1);
    // The save is one step holding a single child, and no entry's key is touched.
    EXPECT_EQ(history.command(0)->childCount(), 1);

    // Undo must restore every service field and entry key listed by snapshot.
    history.undo();
    EXPECT_EQ(snapshot(t.set), before);
}

TEST_F(TransponderTest, ANewKeyReKeysServicesAndEntriesAndJoinsAnExistingOneOnlyWhenAsked)
{
    const QStringList before = snapshot(t.set);
    Fields f = TransponderEdit::fieldsOf(serviceOf(t.set, 1_id));
    f.dvbNamespace = QString::number(Other.dvbNamespace);
    f.tsid = QString::number(Other.tsid);
    // Other already belongs to service 5, so save asks to join it; No makes it return 0 and change
    // nothing.
    t.ui.queueAnswer(Ui::Answer::No);
    EXPECT_FALSE(TransponderEdit::save(context, history, Astra, 's', f, false));
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Confirm).size(), 1);
    EXPECT_EQ(snapshot(t.set), before);

    t.ui.queueAnswer(Ui::Answer::Yes);
    // Yes joins the transponders; the count is 4 because service 5 was already on Other.
    EXPECT_EQ(TransponderEdit::save(context, history, Astra, 's', f, false), 4);
    EXPECT_TRUE(TransponderEdit::servicesOn(t.set, Astra).isEmpty());
    EXPECT_EQ(TransponderEdit::servicesOn(t.set, Other), (QList<ServiceId> {1_id, 2_id, 3_id, 4_id, 5_id}));
    // No entry is left on the old key: TV entries (the one whose service is
    // gone too) and the provider bouquet's alike; markers have none.
    for (const BouquetSection &section : t.set.tree().sections()) {
        for (const BouquetNode &node : section.children) {
            for (const BouquetEntry &e : node.entries) {
                // Markers carry no key, so they are skipped.
                if (e.kind == EntryKind::Marker)
                    continue;
                EXPECT_EQ((TransponderKey {e.dvbNamespace, e.tsid, e.onid}), Other) << e.name.toStdString();
            }
        }
    }
    history.undo();
    EXPECT_EQ(snapshot(t.set), before);

    // A key no service has is taken without a question.
    f.tsid = QStringLiteral("4242");
    EXPECT_EQ(TransponderEdit::save(context, history, Astra, 's', f, false), 4);
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Confirm).size(), 2);
    // The provider bouquet's first entry followed its service to the new key.
    EXPECT_EQ(t.set.bouquet(t.set.bouquetId(Section::Provider, 5))->entries[0].tsid, 4242);
}

} // namespace
