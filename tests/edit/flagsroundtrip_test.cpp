/*
 * Checks that each flag and mass edit survives a save and reopen, and that it changes only the
 * files it concerns. The demo set is opened and saved once as a reference. Then, for each case,
 * the set is opened again, one edit is applied, it is saved to a temporary folder and opened again
 * from there. The fields the edits touch must match between the edited and the reopened set, and
 * only the files listed for the case may differ from the reference save.
 */
#include "core/settings.h"
#include "edit/edithistory.h"
#include "edit/massedits.h"
#include "edit/serviceflags.h"
#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"
#include "formats/parentalcontrolfile.h"
#include "support/openedset.h"
#include "support/testset.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace kestrow;
using namespace kestrow::test;

namespace {

// A set opened from a folder with its own history; loaded records whether the open succeeded, and
// result messages are turned off so the edits show no information dialogs.
struct Document : OpenedSet
{
    EditHistory &history = *new EditHistory(set);
    bool loaded = false;

    explicit Document(const QString &directory)
    {
        loaded = open(directory);
        context.changeOptions([&](ProgramOptions &options) { options.showResultMessages = false; });
    }

    // Returns the ids of the services the predicate accepts, in the set's order.
    [[nodiscard]] QList<ServiceId> services(const std::function<bool(const Service &)> &which) const
    {
        QList<ServiceId> ids;
        for (const Service &service : set.services()) {
            if (which(service))
                ids.append(service.id);
        }
        return ids;
    }

    // The first bouquet of the TV section; at() throws if the section has no bouquets.
    [[nodiscard]] BouquetId firstTvBouquet() const { return set.tree().section(Section::Tv)->children.at(0).id; }
};

// What the flags and mass edits change, for every service (sorted, as a
// save may write them in another order), the bouquet locks and the
// parental-control list.
QStringList editedFields(const FileSet &set)
{
    QStringList lines;
    for (const Service &s : set.services()) {
        lines.append(QStringLiteral("%1 %2:%3:%4:%5:%6 package=%7 flags=%8 lock=%9 freq=%10 pol=%11")
                         .arg(s.name())
                         .arg(s.sid)
                         .arg(s.dvbNamespace)
                         .arg(s.tsid)
                         .arg(s.onid)
                         .arg(s.type)
                         .arg(QString::fromUtf8(s.package()))
                         .arg(s.flags)
                         .arg(s.lock)
                         .arg(s.frequency)
                         .arg(s.polarisation()));
    }
    // Only the service lines are sorted; the bouquet lines and the parental-control lines follow
    // in tree order and file order.
    lines.sort();
    for (const BouquetSection &section : set.tree().sections()) {
        for (const BouquetNode &node : section.children)
            lines.append(QStringLiteral("bouquet %1 locked=%2").arg(node.caption).arg(node.data.locked));
    }
    // The parental-control list is written with default options and split into lines.
    lines.append(QString::fromUtf8(ParentalControlFile::write(set, ProgramOptions())).split(QLatin1Char('\n')));
    return lines;
}

struct Case
{
    const char *name;
    std::function<void(Document &)> edit;
    // The files a save writes otherwise than for the set as opened.
    QStringList changedFiles;
};

// Each kind of edit is saved, the saved set opened again: it holds the edit,
// and no file but those the edit concerns differs from a save of the set
// as opened.
TEST(FlagsRoundTrip, SavedEditsOpenAgainAndTouchNothingElse)
{
    const QString demo = QStringLiteral(KESTROW_DEMO_SET_DIR);
    // The expected changed files are listed in sorted order, since differing is built by walking a
    // QMap by key.
    const auto any = [](const Service &) { return true; };
    const QStringList lamedb {QStringLiteral("lamedb")};
    const QStringList blacklist {QStringLiteral("blacklist")};
    const Case cases[] = {
        {"service locks",
            [&](Document &d) { ServiceFlags::toggleServiceLocks(d.context, d.history, d.services(any).first(5)); },
            blacklist},
        {"entry locks",
            [](Document &d) {
                d.set.showBouquet(d.firstTvBouquet());
                std::vector<EntryId> ids;
                for (const BouquetEntry &entry : d.set.shownEntries())
                    ids.push_back(entry.id);
                ServiceFlags::toggleEntryLocks(d.context, d.history, ids);
            },
            blacklist},
        // The favourites bouquet's id in the lock line is no hexadecimal number.
        {"bouquet lock", [](Document &d) { ServiceFlags::toggleBouquetLock(d.context, d.history, d.firstTvBouquet()); },
            blacklist},
        {"clear locks", [](Document &d) { ServiceFlags::clearAllLocks(d.context, d.history, false); }, blacklist},
        {"keep flag", [&](Document &d) { ServiceFlags::setKeepFlag(d.context, d.history, d.services(any), false); },
            lamedb},
        {"type",
            [](Document &d) {
                // Only services of type 2 are converted, which also changes the favourites radio
                // bouquet file.
                MassEdits::changeTypeToTv(
                    d.context, d.history, d.services([](const Service &s) { return s.type == 2; }));
            },
            {QStringLiteral("lamedb"), QStringLiteral("userbouquet.favourites.radio")}},
        {"package",
            [&](Document &d) {
                // The queued input answers the edit's prompt; mid(2, 4) picks the four services
                // from index 2.
                d.ui.queueInput(QStringLiteral("Own package"));
                MassEdits::editPackage(d.context, d.history, d.services(any).mid(2, 4));
            },
            lamedb},
        {"network id",
            [&](Document &d) {
                d.ui.queueInput(QStringLiteral("4711"));
                MassEdits::editNetworkId(d.context, d.history, d.services(any).mid(0, 3));
            },
            lamedb},
        {"transponder id",
            [&](Document &d) {
                // The queued Yes answers a question asked before the input; the input then gives
                // the new transponder id.
                d.ui.queueAnswer(Ui::Answer::Yes);
                d.ui.queueInput(QStringLiteral("65535"));
                // The services of one transponder: it keeps its tuning data under the new id.
                const qint32 tsid = d.set.services().at(0).tsid;
                MassEdits::editTransponderId(
                    d.context, d.history, d.services([tsid](const Service &s) { return s.tsid == tsid; }));
            },
            lamedb},
        {"DishPro", [&](Document &d) { MassEdits::convertToDishPro(d.context, d.history, d.services(any), false); },
            lamedb},
    };

    // The reference is a save of the unedited set, not the demo files, so any change that saving
    // alone makes cancels out in the comparison.
    Document fresh(demo);
    ASSERT_TRUE(fresh.loaded);
    QTemporaryDir freshDir;
    ASSERT_TRUE(fresh.saveAs(freshDir.path()));
    const QMap<QString, QByteArray> asOpened = filesOf(freshDir.path());

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Document edited(demo);
        ASSERT_TRUE(edited.loaded);
        const QStringList before = editedFields(edited.set);
        c.edit(edited);
        ASSERT_EQ(edited.history.count(), 1);
        const QStringList after = editedFields(edited.set);
        EXPECT_NE(after, before);

        QTemporaryDir savedDir;
        ASSERT_TRUE(edited.saveAs(savedDir.path()));
        Document reopened(savedDir.path());
        ASSERT_TRUE(reopened.loaded);
        // Comparing the joined text shows the whole differing listing when the test fails.
        EXPECT_EQ(editedFields(reopened.set).join(QLatin1Char('\n')).toStdString(),
            after.join(QLatin1Char('\n')).toStdString());

        const QMap<QString, QByteArray> saved = filesOf(savedDir.path());
        // A save must write the same set of file names as the reference save.
        EXPECT_EQ(saved.keys(), asOpened.keys());
        QStringList differing;
        for (auto it = asOpened.cbegin(); it != asOpened.cend(); ++it) {
            if (saved.value(it.key()) != it.value())
                differing.append(it.key());
        }
        EXPECT_EQ(differing.join(QLatin1Char(' ')).toStdString(), c.changedFiles.join(QLatin1Char(' ')).toStdString());
    }
}

} // namespace
