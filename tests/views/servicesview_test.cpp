#include "core/text.h"
#include "support/serviceids.h"
#include "support/testset.h"
#include "views/servicecolumns.h"
#include "views/servicesview.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <numeric>

using namespace kestrow;
using kestrow::test::TestSet;

namespace {

class ServicesViewTest : public ::testing::Test
{
protected:
    // Adds a service; the number names it in the tests (id and SID).
    ServiceId add(qint32 number, const char *name, const char *package, qint32 type, qint32 pos, char stc = 's')
    {
        Service s;
        s.id = ServiceId(number);
        s.sid = number;
        s.dvbNamespace = 0xC00000;
        s.tsid = 0x400 + number;
        s.onid = 1;
        s.type = type;
        s.setRawName(QByteArray(name));
        s.setPackage(QByteArray(package));
        s.position = pos;
        s.delivery = stc;
        s.number = number * 10;
        s.frequency = 11000000 + number;
        t.set.insertServices({s});
        return s.id;
    }

    // The service numbers of the list rows, in list order.
    std::vector<qint32> shown() const
    {
        std::vector<qint32> numbers;
        for (int row = 0; row < view.rowCount(); ++row)
            numbers.push_back(view.serviceAt(row)->id.value());
        return numbers;
    }

    void SetUp() override
    {
        t.set.addPosition({192, QStringLiteral("19.2E"), QStringLiteral("Astra 1")});
        t.set.addPosition({130, QStringLiteral("13.0E"), QStringLiteral("Hotbird")});
        t.set.addPosition({70, QStringLiteral("7.0E"), QString()});
        add(1, "Das Erste", "ARD", 1, 192);
        add(2, "Bayern 3", "ARD", 2, 192);
        add(3, "canal sport", "Canal+", 1, 130);
        add(4, "EPG data", "CANAL DIGITAL", 12, 130);
        add(5, "Tele", "Telecanal", 1, 3560);
        add(6, "Kabel", "Cable Co", 2, 0, 'c');
        add(7, "Antenne", "DVB-T", 4, 0, 't');
        add(8, "Unnamed sat", "Ann's TV", 1, 70);
    }

    TestSet t;
    ServicesView view {t.context, t.set};
};

} // namespace

TEST_F(ServicesViewTest, ColumnTextsFollowTheServiceKind)
{
    const auto text = [this](qint32 number, ServiceColumn column) {
        return ServiceColumns::text(t.set, t.set.services().at(t.set.services().findId(ServiceId(number))), column);
    };
    EXPECT_EQ(text(1, ServiceColumn::Satellite), QStringLiteral("Astra 1"));
    EXPECT_EQ(text(1, ServiceColumn::Position), QStringLiteral("19,2"));
    // A service added at a position the set did not know makes it known,
    // named by its number as reading the set names it.
    EXPECT_EQ(text(5, ServiceColumn::Satellite), QStringLiteral("356,0"));
    EXPECT_EQ(text(5, ServiceColumn::Position), QStringLiteral("356,0"));
    // A position known without a name shows its number.
    EXPECT_EQ(text(8, ServiceColumn::Satellite), QStringLiteral("70"));
    EXPECT_EQ(text(1, ServiceColumn::Polarisation), QStringLiteral("H"));
    EXPECT_EQ(text(1, ServiceColumn::FEC), QStringLiteral("auto"));

    EXPECT_EQ(text(6, ServiceColumn::Satellite), QStringLiteral("Cable"));
    EXPECT_EQ(text(6, ServiceColumn::Position), QStringLiteral("C"));
    EXPECT_EQ(text(7, ServiceColumn::Satellite), QStringLiteral("Terrestrial"));
    EXPECT_EQ(text(7, ServiceColumn::Position), QStringLiteral("T"));
    for (const ServiceColumn column : {ServiceColumn::Polarisation, ServiceColumn::SymbolRate, ServiceColumn::FEC}) {
        EXPECT_TRUE(text(6, column).isEmpty()) << static_cast<int>(column);
        EXPECT_TRUE(text(7, column).isEmpty()) << static_cast<int>(column);
    }
    EXPECT_EQ(text(3, ServiceColumn::ChannelNumber), QStringLiteral("30"));
    EXPECT_EQ(text(3, ServiceColumn::Id), QStringLiteral("3"));
    // The DVB-S2 rates of today's sets have their names too.
    EXPECT_EQ(ServiceColumns::fecText(9), QStringLiteral("9/10"));
    EXPECT_EQ(ServiceColumns::fecText(7), QStringLiteral("3/5"));
    EXPECT_EQ(ServiceColumns::fecText(5), QStringLiteral("7/8"));
    EXPECT_EQ(ServiceColumns::fecText(12), QStringLiteral("invalid"));
}

TEST_F(ServicesViewTest, FlagsTextAndTipNameLockAndNewMark)
{
    Service s = t.set.services().at(0);
    s.lock = 1;
    s.flags = 1 | 128;
    s.isNew = true;
    EXPECT_EQ(ServiceColumns::flagsText(s), QStringLiteral("LK New"));
    EXPECT_EQ(ServiceColumns::toolTip(t.context, s),
        QStringLiteral("Parental Lock is On\rService is added by the compare function."));
    s.lock = 0;
    s.flags = 128 | 4 | 2;
    EXPECT_EQ(ServiceColumns::flagsText(s), QStringLiteral("HP New"));
    s.isNew = false;
    // Bit 7 of the file is not the program's "New" mark.
    EXPECT_EQ(ServiceColumns::flagsText(s), QStringLiteral("HP"));
    EXPECT_TRUE(ServiceColumns::toolTip(t.context, s).isEmpty());
}

TEST_F(ServicesViewTest, TypeSatelliteAndPackageFiltersCombine)
{
    struct Case
    {
        ServiceTypeFilter type;
        const char *satellite;
        const char *package;
        std::vector<qint32> expected;
    };
    const Case cases[] = {
        {ServiceTypeFilter::All, "", "", {1, 2, 3, 4, 5, 6, 7, 8}},
        {ServiceTypeFilter::Tv, "", "", {1, 3, 5, 7, 8}},
        {ServiceTypeFilter::Radio, "", "", {2, 6}},
        {ServiceTypeFilter::TvAndRadio, "", "", {1, 2, 3, 5, 6, 7, 8}},
        {ServiceTypeFilter::Data, "", "", {4}},
        {ServiceTypeFilter::All, "Hotbird", "", {3, 4}},
        // A satellite listed by its number.
        {ServiceTypeFilter::All, "3560", "", {5}},
        {ServiceTypeFilter::All, "no such satellite", "", {}},
        {ServiceTypeFilter::All, "", "can", {3, 4}},
        {ServiceTypeFilter::All, "", "ann's", {8}},
        {ServiceTypeFilter::All, "", "   ", {1, 2, 3, 4, 5, 6, 7, 8}},
        {ServiceTypeFilter::Tv, "Hotbird", "CAN", {3}},
    };
    for (const Case &c : cases) {
        view.setFilter(c.type, QString::fromUtf8(c.satellite), QString::fromUtf8(c.package));
        EXPECT_EQ(shown(), c.expected) << static_cast<int>(c.type) << " " << c.satellite << " " << c.package;
    }
}

// The type column and the type filter go by the set's type lists as they
// are now, also for services read before the lists changed.
TEST_F(ServicesViewTest, TypeTextsFollowTheTypeLists)
{
    const Service &epg = t.set.services().at(t.set.services().findId(4_id));
    EXPECT_EQ(ServiceColumns::text(t.set, epg, ServiceColumn::TypeText), QStringLiteral("Data"));
    t.set.setTypeLists({QStringLiteral("1"), QStringLiteral("12")}, {QStringLiteral("2"), QStringLiteral("4")});
    EXPECT_EQ(ServiceColumns::text(t.set, epg, ServiceColumn::TypeText), QStringLiteral("TV"));
    view.setFilter(ServiceTypeFilter::Tv, {}, {});
    EXPECT_EQ(shown(), (std::vector<qint32> {1, 3, 4, 5, 8}));
    view.setFilter(ServiceTypeFilter::Radio, {}, {});
    EXPECT_EQ(shown(), (std::vector<qint32> {2, 6, 7}));
}

TEST_F(ServicesViewTest, SortingByColumnsIsAscendingWithTheNameSecond)
{
    view.sortByColumn(ServiceColumn::Satellite, true);
    // The satellite column orders by position number, not by name.
    EXPECT_EQ(shown(), (std::vector<qint32> {7, 6, 8, 3, 4, 2, 1, 5}));
    view.sortByColumn(ServiceColumn::Package, true);
    EXPECT_EQ(shown(), (std::vector<qint32> {8, 2, 1, 6, 4, 3, 7, 5}));
    view.sortByColumn(ServiceColumn::Package, false);
    EXPECT_EQ(shown(), (std::vector<qint32> {8, 1, 2, 6, 4, 3, 7, 5}));
    EXPECT_EQ(ServiceColumns::ordering(ServiceColumn::Name, true), QList<ServiceField> {ServiceField::CleanName});
    EXPECT_EQ(ServiceColumns::ordering(ServiceColumn::Namespace, true),
        (QList<ServiceField> {ServiceField::Uniq, ServiceField::CleanName}));

    view.setFilter(ServiceTypeFilter::Tv, {}, {});
    EXPECT_EQ(view.rowOfService(3_id), 2);
    EXPECT_EQ(view.rowOfService(2_id), -1);
    EXPECT_EQ(view.rowOfService(99_id), -1);
}

// "Delete Satellite" takes the services of the rows, as filtered.
TEST_F(ServicesViewTest, SatelliteServicesAreThoseOfTheRows)
{
    EXPECT_EQ(view.servicesOfSatellite(QStringLiteral("Hotbird")), (QList<ServiceId> {3_id, 4_id}));
    // A position without a name goes by its number; cable and terrestrial services by their kind.
    EXPECT_EQ(view.servicesOfSatellite(QStringLiteral("70")), QList<ServiceId> {8_id});
    EXPECT_EQ(view.servicesOfSatellite(QStringLiteral("Cable")), QList<ServiceId> {6_id});
    EXPECT_EQ(view.servicesOfSatellite(QStringLiteral("Terrestrial")), QList<ServiceId> {7_id});
    view.setFilter(ServiceTypeFilter::All, QStringLiteral("Hotbird"), {});
    EXPECT_TRUE(view.servicesOfSatellite(QStringLiteral("Astra 1")).isEmpty());
    view.setFilter(ServiceTypeFilter::Data, {}, {});
    EXPECT_EQ(view.servicesOfSatellite(QStringLiteral("Hotbird")), QList<ServiceId> {4_id});
}

TEST_F(ServicesViewTest, SatelliteListIgnoresTheFilterAndSkipsBlankNames)
{
    view.setFilter(ServiceTypeFilter::Radio, QStringLiteral("Astra 1"), {});
    // Position 70 is known without a name: it has no entry. Cable and
    // terrestrial services are at position 0, which shows as its number.
    EXPECT_EQ(view.satelliteNames(),
        (QStringList {
            QStringLiteral("0"), QStringLiteral("356,0"), QStringLiteral("Astra 1"), QStringLiteral("Hotbird")}));
}

TEST_F(ServicesViewTest, SearchGoesOnFromTheSelectionAndDoesNotWrap)
{
    view.sortByColumn(ServiceColumn::ChannelNumber, false);
    t.ui.queueInput(QStringLiteral("CANAL"));
    // Package column of row 2, then the name of row 4.
    EXPECT_EQ(view.search(false, 6, false), 2);
    EXPECT_EQ(view.searchText(), QStringLiteral("CANAL"));
    EXPECT_EQ(view.search(true, 2, false), 3);
    EXPECT_EQ(view.search(true, 3, false), 4);
    EXPECT_EQ(view.search(true, 4, false), -1);
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Information),
        QStringList {QStringLiteral("No (more) occurrences of \"CANAL\" found in services.")});
    // Nothing selected: the repeat starts at the top again.
    EXPECT_EQ(view.search(true, -1, false), 2);

    // Only the detail columns hold the TSID 1030 of service 6.
    t.ui.queueInput(QStringLiteral("1030"));
    EXPECT_EQ(view.search(false, -1, false), -1);
    EXPECT_EQ(view.search(true, -1, true), 5);
    t.ui.queueInput(QStringLiteral("13,0"));
    EXPECT_EQ(view.search(false, 7, true), 2);

    t.ui.queueInput(std::nullopt);
    EXPECT_EQ(view.search(false, 2, false), ServicesView::SearchCancelled);
    EXPECT_EQ(view.searchText(), QStringLiteral("13,0"));
}

TEST_F(ServicesViewTest, TypingFindsTheFirstNameThatBeginsWithTheText)
{
    view.sortByColumn(ServiceColumn::Name, true);
    EXPECT_EQ(view.findByNameStart(QStringLiteral("CA")), 2);
    EXPECT_EQ(view.serviceAt(2)->id, 3_id);
    EXPECT_EQ(view.findByNameStart(QStringLiteral("zz")), -1);
}

namespace {

// The order the list must have, compared field by field as the user sees
// it: texts without regard to case, equal services in the order of the set.
bool listedBefore(
    const FileSet &set, const Service &a, int rowA, const Service &b, int rowB, const QList<ServiceField> &fields)
{
    const auto number = [](const Service &s, ServiceField field) -> qint64 {
        switch (field) {
        case ServiceField::SID: return s.sid;
        case ServiceField::Uniq: return s.dvbNamespace;
        case ServiceField::TSID: return s.tsid;
        case ServiceField::NID: return s.onid;
        case ServiceField::Type: return s.type;
        case ServiceField::Nr: return s.number.value_or(0);
        case ServiceField::Freq: return s.frequency;
        case ServiceField::Symb: return s.symbolRate;
        case ServiceField::Pol: return s.polarisation();
        case ServiceField::FEC: return s.fec();
        case ServiceField::Pos: return s.position;
        case ServiceField::VPID: return s.videoPid;
        case ServiceField::APID: return s.audioPid;
        case ServiceField::TPID: return s.teletextPid;
        case ServiceField::PPID: return s.pcrPid;
        case ServiceField::AC3PID: return s.ac3Pid;
        case ServiceField::Flags: return s.flags;
        default: ADD_FAILURE() << "no number field"; return 0;
        }
    };
    for (const ServiceField field : fields) {
        int c = 0;
        if (field == ServiceField::CleanName)
            c = QString::compare(a.name(), b.name(), Qt::CaseInsensitive);
        else if (field == ServiceField::Package)
            c = QString::compare(QString::fromUtf8(a.package()), QString::fromUtf8(b.package()), Qt::CaseInsensitive);
        else if (field == ServiceField::TypeTxt)
            c = QString::compare(set.serviceTypeText(a.type), set.serviceTypeText(b.type), Qt::CaseInsensitive);
        else
            c = number(a, field) < number(b, field) ? -1 : (number(b, field) < number(a, field) ? 1 : 0);
        if (c != 0)
            return c < 0;
    }
    return rowA < rowB;
}

} // namespace

TEST_F(ServicesViewTest, EveryColumnOrdersAscendingAndStable)
{
    // More services with shared and differently cased texts, to give ties.
    for (int n = 0; n < 60; ++n) {
        const char *names[] = {"alpha", "Alpha", "beta", "ÄRD", "ard", ""};
        const char *packages[] = {"Sky", "sky", "ORF", "", "Ann's TV"};
        const ServiceId id = add(100 + n, names[n % 6], packages[n % 5], n % 7, (n % 4) * 130, "sct"[n % 3]);
        t.set.updateService(id, [n](Service &s) {
            s.frequency = n % 9;
            s.flags = n % 3;
        });
    }
    const ServiceTable &table = t.set.services();
    for (int column = 0; column < ServiceColumns::Count; ++column) {
        for (const bool byName : {true, false}) {
            view.sortByColumn(static_cast<ServiceColumn>(column), byName);
            const QList<ServiceField> fields = ServiceColumns::ordering(static_cast<ServiceColumn>(column), byName);
            const std::vector<int> &rows = view.rows();
            ASSERT_EQ(rows.size(), static_cast<size_t>(table.size()));
            for (size_t i = 1; i < rows.size(); ++i) {
                ASSERT_TRUE(listedBefore(t.set, table.at(rows[i - 1]), rows[i - 1], table.at(rows[i]), rows[i], fields))
                    << column << " " << i;
            }
        }
    }
}

// Names are ordered by their folded text: every ASCII character next to the
// letters, at every place of a word of four, and names beyond ASCII.
TEST_F(ServicesViewTest, NamesOrderByTheirFoldedText)
{
    qint32 id = 100;
    for (char c = ' '; c < 0x7F; ++c) {
        for (const int at : {0, 1, 2, 3, 5}) {
            QByteArray name = "mMzZ aA";
            name[at] = c;
            add(id++, name.constData(), "", 1, 192);
        }
    }
    for (const char *name : {"ÄRD", "ärd", "Straße", "STRASSE", "ǅx", "Ωmega", "ωMEGA"})
        add(id++, name, "", 1, 192);
    view.sortByColumn(ServiceColumn::Name, false);
    const ServiceTable &table = t.set.services();
    const std::vector<int> &rows = view.rows();
    for (size_t i = 1; i < rows.size(); ++i) {
        const int c = QString::compare(text::caseFolded(table.at(rows[i - 1]).name()),
            text::caseFolded(table.at(rows[i]).name()), Qt::CaseSensitive);
        ASSERT_TRUE(c < 0 || (c == 0 && rows[i - 1] < rows[i]))
            << table.at(rows[i - 1]).name().toStdString() << " " << table.at(rows[i]).name().toStdString();
    }
}

// A big list shows its first screen in order at once; the rest is put in
// order from the event loop, or at once when a row past the first screen is
// read, and ends in the order a full sort gives.
TEST(ServicesViewOrderTest, DeferredOrderEndsAsAFullSort)
{
    TestSet t;
    // Enough rows for several sorted runs and merges, with many equal names
    // and packages in differing case.
    const char *names[] = {"alpha", "Alpha", "beta", "ÄRD", "ard", "Zulu", "mid", "", "Mid 2"};
    const char *packages[] = {"Sky", "sky", "ORF", "", "Ann's TV", "SKY"};
    std::vector<Service> services;
    for (int n = 0; n < 11000; ++n) {
        Service s;
        s.id = ServiceId(n + 1);
        s.sid = n + 1;
        s.type = n % 3 == 0 ? 2 : 1;
        s.setNames(s.rawName(), QString::fromUtf8(names[(n * 7) % 9]) + QString::number(n % 13));
        s.setPackage(packages[(n * 5) % 6]);
        s.position = (n % 4) * 130;
        services.push_back(s);
    }
    t.set.insertServices(services);
    ServicesView view(t.context, t.set);
    const ServiceTable &table = t.set.services();
    const auto expected = [&t, &table](const ServicesView &v) {
        std::vector<int> rows;
        for (int position = 0; position < table.size(); ++position) {
            const Service &s = table.at(position);
            if (v.typeFilter() != ServiceTypeFilter::Tv || t.set.serviceTypeText(s.type) == QLatin1String("TV"))
                rows.push_back(position);
        }
        std::stable_sort(rows.begin(), rows.end(),
            [&](int a, int b) { return listedBefore(t.set, table.at(a), a, table.at(b), b, v.ordering()); });
        return rows;
    };
    const int firstScreen = ServicesView::FirstScreenRows;

    for (const ServiceColumn column : {ServiceColumn::Name, ServiceColumn::Package}) {
        view.sortByColumn(column, true);
        const std::vector<int> full = expected(view);
        ASSERT_TRUE(view.orderPending());
        for (int row = 0; row < firstScreen; ++row)
            ASSERT_EQ(&table.at(full[static_cast<size_t>(row)]), view.serviceAt(row)) << row;
        EXPECT_TRUE(view.orderPending()) << "the first screen needs no more";
        int slices = 0;
        while (view.orderPending()) {
            QCoreApplication::processEvents();
            ++slices;
        }
        EXPECT_GT(slices, 1) << "the rest comes in slices";
        EXPECT_EQ(view.rows(), full) << static_cast<int>(column);
    }

    // A change of filter picks the rows from the order kept.
    view.setFilter(ServiceTypeFilter::Tv, {}, {});
    EXPECT_FALSE(view.orderPending());
    EXPECT_EQ(view.rows(), expected(view));
    // Sorted under a filter, a row past the first screen read before the slices ran.
    view.sortByColumn(ServiceColumn::Name, true);
    const std::vector<int> filtered = expected(view);
    ASSERT_TRUE(view.orderPending());
    EXPECT_EQ(view.serviceAt(view.rowCount() - 1), &table.at(filtered.back()));
    EXPECT_FALSE(view.orderPending());
    EXPECT_EQ(view.rows(), filtered);
    view.setFilter(ServiceTypeFilter::All, {}, {});
    EXPECT_EQ(view.rows(), expected(view));
}

// The view follows inserts, removals, restores and changes row by row; after
// any of them its rows are what a view made afresh shows.
TEST_F(ServicesViewTest, FollowsEditsAsAFreshViewWouldShowThem)
{
    for (int n = 0; n < 40; ++n) {
        const char *names[] = {"alpha", "Alpha", "beta", "ÄRD", "ard", "zulu", "Mid"};
        add(100 + n, names[n % 7], n % 2 ? "Sky" : "ORF", n % 3 == 0 ? 2 : 1, 192);
    }
    const auto same = [this](const char *what) {
        ServicesView fresh(t.context, t.set);
        fresh.setOrdering(view.ordering());
        fresh.setFilter(view.typeFilter(), view.satellite(), view.package());
        ASSERT_EQ(view.rows(), fresh.rows()) << what;
        for (int row = 0; row < view.rowCount(); ++row)
            ASSERT_EQ(view.rowOfService(view.serviceAt(row)->id), row) << what;
    };
    // By name, and by package (ranked texts) then name; with and without a filter.
    const std::pair<int, ServiceTypeFilter> cases[] = {{0, ServiceTypeFilter::All}, {0, ServiceTypeFilter::Tv},
        {1, ServiceTypeFilter::All}, {1, ServiceTypeFilter::Tv}};
    qint32 nextId = 500;
    for (const auto &[column, typeFilter] : cases) {
        view.sortByColumn(static_cast<ServiceColumn>(column), true);
        view.setFilter(typeFilter, {}, {});
        SCOPED_TRACE(column * 10 + static_cast<int>(typeFilter));

        // A flag is no sort key: nothing moves.
        t.set.updateService(110_id, [](Service &s) { s.flags = 4; });
        same("flag");
        // Renamed: moves down, up, and to where an equal name stands.
        t.set.updateService(101_id, [](Service &s) { s.setNames(s.rawName(), QStringLiteral("zzz")); });
        same("down");
        t.set.updateService(101_id, [](Service &s) { s.setNames(s.rawName(), QStringLiteral("AAA")); });
        same("up");
        t.set.updateService(101_id, [](Service &s) { s.setNames(s.rawName(), QStringLiteral("BETA")); });
        same("tie");
        // Out of the filter and back.
        t.set.updateService(104_id, [](Service &s) { s.type = 2; });
        same("filtered out");
        t.set.updateService(104_id, [](Service &s) { s.type = 1; });
        same("filtered in");
        // A package text the set has not had yet, and one it has in other case.
        const QByteArray newPackage = "New " + QByteArray::number(nextId);
        t.set.updateService(ServiceId(105 + column), [&newPackage](Service &s) { s.setPackage(newPackage); });
        same("new package");
        t.set.updateService(ServiceId(106 + column), [](Service &s) { s.setPackage("SKY"); });
        same("package in other case");
        // Many renamed at once.
        QList<ServiceId> many;
        for (qint32 id = 100; id < 140; id += 2)
            many.append(ServiceId(id));
        t.set.updateServices(many, [](Service &s) { s.setNames(s.rawName(), s.name().toUpper() + QLatin1Char('x')); });
        same("many renamed");

        // Removed at the top, scattered, and put back.
        const RemovedServices one = t.set.removeServices({1_id});
        same("one removed");
        QList<ServiceId> scattered;
        for (qint32 id = 100; id < 140; id += 3)
            scattered.append(ServiceId(id));
        const RemovedServices several = t.set.removeServices(scattered);
        same("scattered removed");
        t.set.restoreServices(several);
        same("scattered restored");
        t.set.restoreServices(one);
        same("one restored");

        // New services at the end, in and out of the filter.
        Service radio = t.set.services().at(0);
        radio.id = ServiceId(nextId++);
        radio.type = 2;
        Service tv = radio;
        tv.id = ServiceId(nextId++);
        tv.setPackage("Another New");
        tv.type = 1;
        tv.setNames(tv.rawName(), QStringLiteral("alpha"));
        t.set.insertServices({radio, tv});
        same("inserted");
    }
}
