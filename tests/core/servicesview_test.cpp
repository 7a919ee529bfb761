/*
 * Checks ServicesView over a TestSet that SetUp fills with eight services: some at named
 * positions, one at a position with no name, one at an unlisted position, and cable and
 * terrestrial ones at position 0. The tests cover column texts, flag texts and tool tips, the
 * type, satellite and package filter, sorting by column, the satellite list, text search with its
 * prompts through the scripted UI, and type-ahead by name start. The last test checks that the
 * view's row order matches the table's ordering and follows record changes. The number passed to
 * add names each service in the expectations.
 */
#include "core/servicesview.h"
#include "core/text.h"
#include "support/testset.h"

#include <gtest/gtest.h>

using namespace kestrow;
using kestrow::test::TestSet;

namespace {

class ServicesViewTest : public ::testing::Test
{
protected:
    // Adds a service; the number names it in the tests (servAceNr and SID).
    int add(qint32 number, const char *name, const char *package, qint32 type, qint32 pos, char stc = 's')
    {
        Service s;
        s.servAceNr = number;
        s.servSID = number;
        s.servUniq = 0xC00000;
        // Service n gets TSID 0x400 + n, so service 6 has 0x406 = 1030, which the search test
        // looks for.
        s.servTSID = 0x400 + number;
        s.servNID = 1;
        s.servType = type;
        s.servName = QByteArray(name);
        s.servCleanName = CleanServiceName(s.servName);
        s.servPackage = QByteArray(package);
        s.servTypeTxt = t.set.ServTypeText(type);
        s.servPos = pos;
        s.servSTC = stc;
        s.servNr = number * 10;
        s.servFreq = 11000000 + number;
        // Returns the table row of the new service, which the last test passes to update.
        return t.set.cdsSERV.append(s);
    }

    // The service numbers of the list rows, in list order.
    std::vector<qint32> shown() const
    {
        std::vector<qint32> numbers;
        // Reads through the view's rows, so the result follows both the current filter and the
        // current sort.
        for (int row = 0; row < view.rowCount(); ++row)
            numbers.push_back(view.serviceAt(row)->servAceNr);
        return numbers;
    }

    void SetUp() override
    {
        t.set.addPosition({192, QStringLiteral("19.2E"), QStringLiteral("Astra 1")});
        t.set.addPosition({130, QStringLiteral("13.0E"), QStringLiteral("Hotbird")});
        // A known position with an empty name, shown by its number and left out of the satellite
        // list.
        t.set.addPosition({70, QStringLiteral("7.0E"), QString()});
        add(1, "Das Erste", "ARD", 1, 192);
        add(2, "Bayern 3", "ARD", 2, 192);
        add(3, "canal sport", "Canal+", 1, 130);
        add(4, "EPG data", "CANAL DIGITAL", 12, 130);
        // Position 3560 is not added to the set, so it shows as its number.
        add(5, "Tele", "Telecanal", 1, 3560);
        add(6, "Kabel", "Cable Co", 2, 0, 'c');
        add(7, "Antenne", "DVB-T", 4, 0, 't');
        add(8, "Unnamed sat", "Ann's TV", 1, 70);
    }

    TestSet t;
    // Declared after t so that t.set exists before the view is built on it; swapping the two
    // members would hand the view an unbuilt set.
    ServicesView view {t.set};
};

} // namespace

TEST_F(ServicesViewTest, ColumnTextsFollowTheServiceKind)
{
    const auto text = [this](qint32 number, int column) {
        return ServicesView::columnText(t.set, t.set.cdsSERV.at(t.set.cdsSERV.findAceNr(number)), column);
    };
    EXPECT_EQ(text(1, 4), QStringLiteral("Astra 1"));
    EXPECT_EQ(text(1, 9), QStringLiteral("19,2"));
    // An unlisted position shows its number in column 4 and its tenths in column 9: 3560 gives
    // "356,0".
    EXPECT_EQ(text(5, 4), QStringLiteral("3560"));
    EXPECT_EQ(text(5, 9), QStringLiteral("356,0"));
    // A position known without a name shows its number.
    EXPECT_EQ(text(8, 4), QStringLiteral("70"));
    EXPECT_EQ(text(1, 6), QStringLiteral("H"));
    EXPECT_EQ(text(1, 8), QStringLiteral("auto"));

    EXPECT_EQ(text(6, 4), QStringLiteral("Cable"));
    EXPECT_EQ(text(6, 9), QStringLiteral("C"));
    EXPECT_EQ(text(7, 4), QStringLiteral("Terrestrial"));
    EXPECT_EQ(text(7, 9), QStringLiteral("T"));
    // Columns 6 to 8 stay empty for cable and terrestrial services.
    for (const int column : {6, 7, 8}) {
        EXPECT_TRUE(text(6, column).isEmpty()) << column;
        EXPECT_TRUE(text(7, column).isEmpty()) << column;
    }
    // Column 3 shows servNr, which add sets to ten times the number.
    EXPECT_EQ(text(3, 3), QStringLiteral("30"));
    EXPECT_EQ(text(3, ServicesView::AceNrColumn), QStringLiteral("3"));
    // A code past the known ones gives "invalid".
    EXPECT_EQ(ServicesView::fecText(9), QStringLiteral("invalid"));
    EXPECT_EQ(ServicesView::fecText(5), QStringLiteral("7/8"));
}

TEST_F(ServicesViewTest, FlagsTextAndTipNameLockAndNewMark)
{
    Service s = t.set.cdsSERV.at(0);
    s.servLock = 1;
    // "LK" follows servLock and "New" follows servNew, as the later lines show; bit 128 alone does
    // not give "New".
    s.servFlags = 1 | 128;
    s.servNew = true;
    EXPECT_EQ(ServicesView::flagsText(s), QStringLiteral("LK New"));
    EXPECT_EQ(ServicesView::toolTip(t.set, s),
        QStringLiteral("Parental Lock is On\rService is added by the compare function."));
    s.servLock = 0;
    s.servFlags = 128 | 4 | 2;
    EXPECT_EQ(ServicesView::flagsText(s), QStringLiteral("HP New"));
    s.servNew = false;
    // Bit 7 of the file is not the program's "New" mark.
    EXPECT_EQ(ServicesView::flagsText(s), QStringLiteral("HP"));
    // With no lock and no new mark the tip is empty, even though flag bits are set.
    EXPECT_TRUE(ServicesView::toolTip(t.set, s).isEmpty());
}

TEST_F(ServicesViewTest, TypeSatelliteAndPackageFiltersCombine)
{
    struct Case
    {
        int type;
        const char *satellite;
        const char *package;
        std::vector<qint32> expected;
    };
    // Type filters by type number: TvOnly takes types 1 and 4, RadioOnly type 2, DataOnly type 12.
    // The package text must match the start of a package, ignoring case: "can" matches "Canal+"
    // and "CANAL DIGITAL" but not "Telecanal". A blank package text filters nothing.
    const Case cases[] = {
        {ServicesView::AllTypes, "", "", {1, 2, 3, 4, 5, 6, 7, 8}},
        {ServicesView::TvOnly, "", "", {1, 3, 5, 7, 8}},
        {ServicesView::RadioOnly, "", "", {2, 6}},
        {ServicesView::TvAndRadio, "", "", {1, 2, 3, 5, 6, 7, 8}},
        {ServicesView::DataOnly, "", "", {4}},
        {ServicesView::AllTypes, "Hotbird", "", {3, 4}},
        // A satellite listed by its number.
        {ServicesView::AllTypes, "3560", "", {5}},
        {ServicesView::AllTypes, "no such satellite", "", {}},
        {ServicesView::AllTypes, "", "can", {3, 4}},
        {ServicesView::AllTypes, "", "ann's", {8}},
        {ServicesView::AllTypes, "", "   ", {1, 2, 3, 4, 5, 6, 7, 8}},
        {ServicesView::TvOnly, "Hotbird", "CAN", {3}},
    };
    for (const Case &c : cases) {
        view.setFilter(c.type, QString::fromUtf8(c.satellite), QString::fromUtf8(c.package));
        EXPECT_EQ(shown(), c.expected) << c.type << " " << c.satellite << " " << c.package;
        // The filter is put on the table itself, so the table's count equals the rows shown.
        EXPECT_EQ(t.set.cdsSERV.count(), static_cast<int>(c.expected.size()));
    }
    // Switching every part off removes the table's filter.
    view.setFilter(ServicesView::AllTypes, {}, {});
    EXPECT_FALSE(t.set.cdsSERV.filterActive());
}

TEST_F(ServicesViewTest, SortingByColumnsIsAscendingWithTheNameSecond)
{
    // Ties are broken by name: 7 and 6 at position 0 come as "Antenne" then "Kabel", and 2 before
    // 1 at 192.
    view.sortByColumn(4, true);
    // The satellite column orders by position number, not by name.
    EXPECT_EQ(shown(), (std::vector<qint32> {7, 6, 8, 3, 4, 2, 1, 5}));
    view.sortByColumn(1, true);
    // Column 1 sorts by package ignoring case. "Cable Co" comes before "CANAL DIGITAL", which
    // comes before "Canal+" because a blank sorts before '+'. The two packages reading "ARD" are
    // ordered by name, 2 before 1.
    EXPECT_EQ(shown(), (std::vector<qint32> {8, 2, 1, 6, 4, 3, 7, 5}));
    view.sortByColumn(1, false);
    // Without the name as second key, the equal packages keep their order of addition: 1 before 2.
    EXPECT_EQ(shown(), (std::vector<qint32> {8, 1, 2, 6, 4, 3, 7, 5}));
    EXPECT_EQ(ServicesView::orderingForColumn(0, true), QList<ServiceField> {ServiceField::CleanName});
    EXPECT_EQ(
        ServicesView::orderingForColumn(19, true), (QList<ServiceField> {ServiceField::Uniq, ServiceField::CleanName}));

    view.setFilter(ServicesView::TvOnly, {}, {});
    // Under TvOnly the column 1 order becomes 8, 1, 3, 7, 5, so service 3 is at row 2. Service 2
    // is radio and filtered out.
    EXPECT_EQ(view.rowOfAceNr(3), 2);
    EXPECT_EQ(view.rowOfAceNr(2), -1);
    EXPECT_EQ(view.rowOfAceNr(99), -1);
}

TEST_F(ServicesViewTest, SatelliteListIgnoresTheFilterAndSkipsBlankNames)
{
    // The list holds every position with its name or number, sorted as text, whatever the filter.
    view.setFilter(ServicesView::RadioOnly, QStringLiteral("Astra 1"), {});
    // Position 70 is known without a name: it has no entry. Cable and
    // terrestrial services are at position 0, which shows as its number.
    EXPECT_EQ(view.satelliteNames(),
        (QStringList {
            QStringLiteral("0"), QStringLiteral("3560"), QStringLiteral("Astra 1"), QStringLiteral("Hotbird")}));
}

TEST_F(ServicesViewTest, SearchGoesOnFromTheSelectionAndDoesNotWrap)
{
    // Column 3 orders by servNr, so rows 0 to 7 hold services 1 to 8.
    view.sortByColumn(3, false);
    t.ui.queueInput(QStringLiteral("CANAL"));
    // Package column of row 2, then the name of row 4.
    EXPECT_EQ(view.SearchServices(false, 6, false), 2);
    EXPECT_EQ(view.searchText(), QStringLiteral("CANAL"));
    // A repeat search starts after the selected row, and after the last hit it stops with a
    // message instead of starting again at the top.
    EXPECT_EQ(view.SearchServices(true, 2, false), 3);
    EXPECT_EQ(view.SearchServices(true, 3, false), 4);
    EXPECT_EQ(view.SearchServices(true, 4, false), -1);
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Information),
        QStringList {QStringLiteral("No (more) occurrences of \"CANAL\" found in services.")});
    // Nothing selected: the repeat starts at the top again.
    EXPECT_EQ(view.SearchServices(true, -1, false), 2);

    // Only the detail columns hold the TSID 1030 of service 6.
    t.ui.queueInput(QStringLiteral("1030"));
    EXPECT_EQ(view.SearchServices(false, -1, false), -1);
    // Only the repeat with detail columns on finds it, at row 5, which holds service 6.
    EXPECT_EQ(view.SearchServices(true, -1, true), 5);
    t.ui.queueInput(QStringLiteral("13,0"));
    // The detail columns show position 130 as "13,0", found at row 2 because a new search starts
    // at the top.
    EXPECT_EQ(view.SearchServices(false, 7, true), 2);

    t.ui.queueInput(std::nullopt);
    // Cancelled input returns SearchCancelled and keeps the previous text.
    EXPECT_EQ(view.SearchServices(false, 2, false), ServicesView::SearchCancelled);
    EXPECT_EQ(view.searchText(), QStringLiteral("13,0"));
}

TEST_F(ServicesViewTest, TypingFindsTheFirstNameThatBeginsWithTheText)
{
    view.sortByColumn(0, true);
    // Sorted by name, the rows go "Antenne", "Bayern 3", "canal sport"; the match ignores case.
    EXPECT_EQ(view.findByNameStart(QStringLiteral("CA")), 2);
    EXPECT_EQ(view.serviceAt(2)->servAceNr, 3);
    EXPECT_EQ(view.findByNameStart(QStringLiteral("zz")), -1);
}

TEST_F(ServicesViewTest, OrderByKeysMatchesTheOrderingAndFollowsChanges)
{
    // More services with shared and differently cased texts, to give ties.
    for (int n = 0; n < 60; ++n) {
        const char *names[] = {"alpha", "Alpha", "beta", "ÄRD", "ard", ""};
        const char *packages[] = {"Sky", "sky", "ORF", "", "Ann's TV"};
        // Texts that repeat or differ only in case or umlaut, and positions and delivery letters
        // that cycle, make many equal keys in every column.
        const int row = add(100 + n, names[n % 6], packages[n % 5], n % 7, (n % 4) * 130, "sct"[n % 3]);
        // Frequencies and flags are set through update so that these columns tie too.
        t.set.cdsSERV.update(row, [n](Service &s) {
            s.servFreq = n % 9;
            s.servFlags = n % 3;
        });
    }
    const ServiceTable &table = t.set.cdsSERV;
    for (int column = 0; column < ServicesView::ColumnCount; ++column) {
        for (const bool byName : {true, false}) {
            view.sortByColumn(column, byName);
            const std::vector<int> &rows = view.rows();
            ASSERT_EQ(rows.size(), static_cast<size_t>(table.size()));
            for (size_t i = 1; i < rows.size(); ++i) {
                const Service &a = table.at(rows[i - 1]);
                const Service &b = table.at(rows[i]);
                // The table's ordering is the one the last sortByColumn set, so the view must
                // never place a later row that sorts before an earlier one.
                ASSERT_FALSE(table.ordering()(b, a)) << column << " " << i;
                // Equal services keep the order they were added in.
                if (!table.ordering()(a, b)) {
                    ASSERT_LT(rows[i - 1], rows[i]) << column << " " << i;
                }
            }
        }
    }

    // A filter picks from the order; a change of a record sorts again.
    view.sortByColumn(5, false);
    view.setFilter(ServicesView::TvOnly, {}, {});
    const std::vector<int> tv = view.rows();
    for (size_t i = 1; i < tv.size(); ++i)
        ASSERT_LE(table.at(tv[i - 1]).servFreq, table.at(tv[i]).servFreq);
    const int last = tv.back();
    t.set.cdsSERV.update(last, [](Service &s) { s.servFreq = -5; });
    // Updating a record sorts again, so the row now at frequency -5 moves to the front.
    EXPECT_EQ(view.rows().front(), last);
}
