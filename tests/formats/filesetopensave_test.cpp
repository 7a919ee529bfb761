#include "formats/directorylock.h"
#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"
#include "formats/filewriter.h"
#include "formats/interruptedsave.h"
#include "formats/receivestaging.h"
#include "formats/savetransaction.h"

#include "core/settings.h"
#include "support/faultydisk.h"
#include "support/openedset.h"
#include "support/testset.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace kestrow;
using namespace kestrow::test;

namespace {

// An opened set that takes services files of version 4, as the window does by default.
struct Document : OpenedSet
{
    Document()
    {
        context.changeOptions([](ProgramOptions &options) { options.acceptServicesVersion4 = true; });
    }
};

const QByteArray Lamedb = "eDVB services /3/\ntransponders\n"
                          "00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0\n/\n"
                          "end\nservices\n"
                          "6d66:00c00000:0437:0001:1:0\nORF1\np:ORF\n"
                          "6d67:00c00000:0437:0001:2:0\nOE1\np:ORF\n"
                          "end\n";

// A small version-3 set: two TV bouquets (one with a marker), one Radio bouquet.
void writeSmallSet(const QString &dir)
{
    writeFile(dir + QStringLiteral("/lamedb"), Lamedb);
    writeFile(dir + QStringLiteral("/bouquets.tv"),
        "#NAME User - bouquets (TV)\r\n"
        "#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.ace00.tv\" ORDER BY bouquet\r\n"
        "#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.ace01.tv\" ORDER BY bouquet\r\n");
    writeFile(dir + QStringLiteral("/bouquets.radio"),
        "#NAME User - bouquets (Radio)\r\n"
        "#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.ace00.radio\" ORDER BY bouquet\r\n");
    writeFile(dir + QStringLiteral("/userbouquet.ace00.tv"),
        "#NAME Favourites\r\n#SERVICE 1:64:1:0:0:0:0:0:0:0:\r\n#DESCRIPTION News\r\n"
        "#SERVICE 1:0:1:6d66:437:1:c00000:0:0:0:\r\n");
    writeFile(
        dir + QStringLiteral("/userbouquet.ace01.tv"), "#NAME Sport\r\n#SERVICE 1:0:1:6d66:437:1:c00000:0:0:0:\r\n");
    writeFile(dir + QStringLiteral("/userbouquet.ace00.radio"),
        "#NAME Radio\r\n#SERVICE 1:64:1:0:0:0:0:0:0:0:\r\n#DESCRIPTION Talk\r\n"
        "#SERVICE 1:0:2:6d67:437:1:c00000:0:0:0:\r\n");
    writeFile(dir + QStringLiteral("/satellites.xml"),
        "<?xml version=\"1.0\" ?>\n<satellites>\n\t<sat name=\"Astra 19.2E\" flags=\"0\" position=\"192\">\n"
        "\t\t<transponder frequency=\"11778000\" symbol_rate=\"27500000\" polarization=\"1\" fec_inner=\"2\"/>\n"
        "\t</sat>\n</satellites>\n");
}

// Every file of a directory with its content.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        files.insert(it.fileName(), readFile(it.filePath()));
    }
    return files;
}

QStringList captions(const FileSet &set, Section letter)
{
    QStringList names;
    if (const BouquetSection *section = set.tree().section(letter)) {
        for (const BouquetNode &node : section->children)
            names.append(node.caption);
    }
    return names;
}

// The entries of every bouquet in order, as comparable text.
QStringList bouquetContents(const FileSet &set)
{
    QStringList lines;
    for (const Section letter : {Section::Tv, Section::Radio, Section::Provider}) {
        const BouquetSection *section = set.tree().section(letter);
        if (!section)
            continue;
        for (const BouquetNode &node : section->children) {
            lines.append(QStringLiteral("%1 %2 %3 locked=%4")
                             .arg(QLatin1Char(sectionLetter(letter)))
                             .arg(node.caption, node.data.fileName)
                             .arg(node.data.locked));
            for (const BouquetEntry &e : node.entries) {
                lines.append(QStringLiteral("  %1 %2 %3:%4:%5:%6:%7 %8")
                                 .arg(QLatin1Char(kindLetter(e.kind)))
                                 .arg(e.name)
                                 .arg(e.sid)
                                 .arg(e.dvbNamespace)
                                 .arg(e.tsid)
                                 .arg(e.onid)
                                 .arg(e.serviceType)
                                 .arg(QString::fromUtf8(e.description())));
            }
        }
    }
    return lines;
}

} // namespace

TEST(FileSetOpen, OpensAndShowsTheFirstTvBouquet)
{
    QTemporaryDir dir;
    writeSmallSet(dir.path());
    Document doc;
    ASSERT_TRUE(doc.open(dir.path()));
    EXPECT_EQ(doc.set.fileSetState(), FileSet::State::Loaded);
    EXPECT_EQ(doc.set.info().version, 3);
    EXPECT_TRUE(doc.logContains(
        QStringLiteral("Directory ") + QDir::toNativeSeparators(dir.path()) + QStringLiteral(" selected")));
    EXPECT_TRUE(doc.logContains(QStringLiteral("Files loaded")));
    EXPECT_EQ(captions(doc.set, Section::Tv), (QStringList {QStringLiteral("Favourites"), QStringLiteral("Sport")}));
    EXPECT_EQ(captions(doc.set, Section::Provider), QStringList {QStringLiteral("Empty")});
    EXPECT_EQ(doc.set.shownBouquet()->section, Section::Tv);
    EXPECT_EQ(doc.set.shownEntries().size(), 2u);
    EXPECT_EQ(doc.set.positions().at(doc.set.positions().find(192)).name, QStringLiteral("Astra 19.2E"));
    EXPECT_EQ(doc.settings.stringValue(SettingKey::LastUsedDirectory), dir.path());
}

// Enigma 2 receivers have no provider bouquets file, and the save of an
// Enigma 2 set writes none: one lying in the set's directory is not read,
// so the set shows nothing the saved set would not have, and a save there
// keeps the file as its backup.
TEST(FileSetOpen, ProviderBouquetsFileOfAnEnigmaTwoSetIsNotRead)
{
    QTemporaryDir dir;
    QTemporaryDir saved;
    writeSmallSet(dir.path());
    const QByteArray stray = "eDVB bouquets /2/\nbouquets\n5\nORF\n6d66:00c00000:0437:0001:1\n/\nend\n";
    writeFile(dir.filePath(QStringLiteral("bouquets")), stray);
    Document first;
    ASSERT_TRUE(first.open(dir.path()));
    EXPECT_EQ(captions(first.set, Section::Provider), QStringList {QStringLiteral("Empty")});
    EXPECT_EQ(first.set.entryCount(Section::Provider), 0);
    EXPECT_FALSE(first.set.hasUnsavedChanges());
    EXPECT_TRUE(
        first.logContains(QStringLiteral("File ") + QDir::toNativeSeparators(dir.filePath(QStringLiteral("bouquets")))
            + QStringLiteral(" is no part of an Enigma 2 set and was not read")));

    ASSERT_TRUE(first.saveAs(saved.path()));
    Document second;
    ASSERT_TRUE(second.open(saved.path()));
    EXPECT_EQ(bouquetContents(second.set), bouquetContents(first.set));

    Document inPlace;
    ASSERT_TRUE(inPlace.open(dir.path()));
    ASSERT_TRUE(FileSetSaver::Save(inPlace.context, inPlace.set, inPlace.settings));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("bouquets"))));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("bouquets_org"))), stray);
}

TEST(FileSetOpen, RefusesDirectoriesWithoutTheirFiles)
{
    // The missing services file is named after the version the other files show.
    const struct
    {
        const char *file;
        QString box;
        QString log;
    } cases[] = {
        {nullptr,
            QStringLiteral(
                "contains no services file (\"lamedb\" of an Enigma 2 set or \"services\" of an Enigma 1 set)"),
            QStringLiteral("No services file (lamedb or services) found in")},
        {"bouquets.tv", QStringLiteral("contains no file called \"lamedb\""),
            QStringLiteral("File lamedb not found in")},
        {"userbouquets.tv.epl", QStringLiteral("contains no file called \"services\""),
            QStringLiteral("File services not found in")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "empty");
        QTemporaryDir empty;
        if (c.file)
            writeFile(empty.filePath(QString::fromLatin1(c.file)), "#NAME x\r\n");
        Document doc;
        EXPECT_FALSE(doc.open(empty.path()));
        ASSERT_EQ(doc.ui.texts(ScriptedUi::Kind::Error).size(), 1);
        EXPECT_TRUE(doc.ui.texts(ScriptedUi::Kind::Error).first().contains(c.box))
            << doc.ui.texts(ScriptedUi::Kind::Error).first().toStdString();
        EXPECT_TRUE(doc.logContains(c.log));
    }

    QTemporaryDir dir;

    // A version-2 set needs its bouquets file.
    writeFile(dir.path() + QStringLiteral("/services"), QByteArray(Lamedb).replace("/3/", "/2/"));
    Document v2;
    EXPECT_FALSE(v2.open(dir.path()));
    EXPECT_TRUE(
        v2.ui.texts(ScriptedUi::Kind::Error).first().contains(QStringLiteral("contains no file called \"bouquets\"")));
    EXPECT_TRUE(v2.logContains(QStringLiteral("File bouquets not found in")));
}

// A refused open leaves the loaded set where it was and in its version:
// the next save writes it there, not into the refused directory.
TEST(FileSetOpen, RefusedDirectoryLeavesTheLoadedSetInPlace)
{
    // Each way an open can end without a set: the directory is refused, its
    // services file cannot be used, or the read is cancelled at a step.
    struct Case
    {
        const char *name;
        QByteArray lamedb;
        std::optional<int> cancelAt;
    };
    const std::vector<Case> cases {
        {"no services file", {}, std::nullopt},
        {"damaged services file", "eDVB services /3/\ntransponders\n", std::nullopt},
        {"cancelled at the start", Lamedb, 0},
        {"cancelled after the services", Lamedb, 2},
        {"cancelled after the provider bouquets", Lamedb, 4},
        {"cancelled after the TV bouquets", Lamedb, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir loaded;
        QTemporaryDir refused;
        writeSmallSet(loaded.path());
        writeFile(refused.filePath(QStringLiteral("userbouquets.tv.epl")), "#NAME x\r\n");
        if (!c.lamedb.isEmpty()) {
            writeSmallSet(refused.path());
            writeFile(refused.filePath(QStringLiteral("lamedb")), c.lamedb);
        }
        Document doc;
        ASSERT_TRUE(doc.open(loaded.path()));
        doc.set.renameBouquet(doc.set.tree().section(Section::Tv)->children[0].id, QStringLiteral("Renamed"));
        const QStringList contents = bouquetContents(doc.set);
        const int services = doc.set.services().size();
        const QStringList refusedFiles = QDir(refused.path()).entryList(QDir::Files | QDir::Hidden);

        doc.ui.cancelJobsAt(c.cancelAt);
        EXPECT_FALSE(doc.open(refused.path()));
        doc.ui.cancelJobsAt(std::nullopt);
        EXPECT_EQ(doc.set.info().directory, QDir::cleanPath(loaded.path()));
        EXPECT_EQ(doc.set.info().version, 3);
        EXPECT_EQ(doc.set.services().size(), services);
        EXPECT_EQ(bouquetContents(doc.set), contents);
        EXPECT_EQ(doc.logContains(QStringLiteral("was cancelled")), c.cancelAt.has_value());

        ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
        EXPECT_TRUE(readFile(loaded.filePath(QStringLiteral("userbouquet.ace00.tv"))).contains("#NAME Renamed"));
        EXPECT_EQ(QDir(refused.path()).entryList(QDir::Files | QDir::Hidden), refusedFiles);
    }
}

// A section without an index file has the user bouquet files found for it
// as its bouquets, and the save writes an index naming them; a file an
// index leaves out is listed and left alone.
TEST(FileSetOpen, BouquetFilesWithoutAnIndexAreTheSectionsBouquets)
{
    QTemporaryDir dir;
    writeSmallSet(dir.path());
    QFile::remove(dir.filePath(QStringLiteral("bouquets.tv")));
    QFile::remove(dir.filePath(QStringLiteral("userbouquet.ace01.tv")));
    writeFile(dir.filePath(QStringLiteral("userbouquet.favourites.tv")),
        "#NAME Streams\n#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//example.org/one:One\n#DESCRIPTION One\n");
    const QByteArray extra = "#NAME Extra\n#SERVICE 1:0:2:6d67:437:1:c00000:0:0:0:\n";
    writeFile(dir.filePath(QStringLiteral("userbouquet.extra.radio")), extra);

    Document doc;
    ASSERT_TRUE(doc.open(dir.path()));
    EXPECT_EQ(captions(doc.set, Section::Tv), (QStringList {QStringLiteral("Favourites"), QStringLiteral("Streams")}));
    EXPECT_EQ(doc.set.tree().section(Section::Tv)->children.at(1).entries.size(), 1U);
    EXPECT_TRUE(doc.logContains(QStringLiteral("No bouquets.tv in ")));
    EXPECT_TRUE(doc.logContains(
        QStringLiteral("User bouquet file userbouquet.extra.radio is not named in bouquets.radio and was left alone")));
    const QStringList before = bouquetContents(doc.set);

    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    const QByteArray index = readFile(dir.filePath(QStringLiteral("bouquets.tv")));
    EXPECT_TRUE(index.contains("FROM BOUQUET \"userbouquet.ace00.tv\" ORDER BY bouquet"));
    EXPECT_TRUE(index.contains("FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY bouquet"));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("userbouquet.extra.radio"))), extra);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("userbouquet.extra.radio_org"))));
    Document reopened;
    ASSERT_TRUE(reopened.open(dir.path()));
    EXPECT_EQ(bouquetContents(reopened.set), before);
    EXPECT_FALSE(reopened.logContains(QStringLiteral("No bouquets.tv in ")));
}

// The first bouquet of a section without bouquets takes a file name that no
// bouquet of the other section uses and no file of the directory has: a
// save writes each file once and writes over none it leaves alone.
TEST(FileSetOpen, FirstBouquetOfAnEmptySectionTakesAFreeFileName)
{
    QTemporaryDir dir;
    QTemporaryDir saved;
    writeSmallSet(dir.path());
    QFile::remove(dir.filePath(QStringLiteral("bouquets.radio")));
    writeFile(dir.filePath(QStringLiteral("bouquets.tv")),
        "#NAME User - bouquets (TV)\r\n"
        "#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.ace00.radio\" ORDER BY bouquet\r\n");

    Document doc;
    ASSERT_TRUE(doc.open(dir.path()));
    const auto fileNames = [](const FileSet &set, Section section) {
        QStringList names;
        for (const BouquetNode &node : set.tree().section(section)->children)
            names.append(node.data.fileName);
        return names;
    };
    EXPECT_EQ(fileNames(doc.set, Section::Tv), QStringList {QStringLiteral("userbouquet.ace00.radio")});
    EXPECT_EQ(fileNames(doc.set, Section::Radio), QStringList {QStringLiteral("userbouquet.ace01.radio")});
    const QByteArray unnamed = readFile(dir.filePath(QStringLiteral("userbouquet.ace00.tv")));

    ASSERT_TRUE(doc.saveAs(saved.path()));
    Document reopened;
    ASSERT_TRUE(reopened.open(saved.path()));
    EXPECT_EQ(bouquetContents(reopened.set), bouquetContents(doc.set));
    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("userbouquet.ace00.tv"))), unnamed);
}

// A directory given to open that is not there is refused by its name; the
// set in the working directory is not opened in its place.
TEST(FileSetOpen, MissingDirectoryIsNamedAndNotTheWorkingOne)
{
    QTemporaryDir dir;
    writeSmallSet(dir.path());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    Document doc;
    const bool opened = FileSetLoader::open(doc.context, doc.set, doc.settings, dir.filePath(QStringLiteral("gone")));
    ASSERT_TRUE(QDir::setCurrent(before));
    EXPECT_FALSE(opened);
    EXPECT_EQ(doc.set.services().size(), 0);
    ASSERT_EQ(doc.ui.texts(ScriptedUi::Kind::Error).size(), 1);
    EXPECT_TRUE(doc.ui.texts(ScriptedUi::Kind::Error).first().contains(dir.filePath(QStringLiteral("gone"))));
}

// The services reader only says why its file is unusable; the open shows
// that message and stops.
TEST(FileSetOpen, UnusableServicesFileStopsTheOpen)
{
    const struct
    {
        const char *name;
        QByteArray lamedb;
        QString box;
    } cases[] = {
        {"damaged", "eDVB services /3/\ntransponders\nend\n",
            QStringLiteral("Invalid or damaged services file found, unable to continue loading!")},
        {"old version", QByteArray(Lamedb).replace("/3/", "/1/"),
            QStringLiteral("The directory you selected contains either no services data or an old version")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        writeSmallSet(dir.path());
        writeFile(dir.path() + QStringLiteral("/lamedb"), c.lamedb);
        Document doc;
        EXPECT_FALSE(doc.open(dir.path()));
        const QStringList errors = doc.ui.texts(ScriptedUi::Kind::Error);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().startsWith(c.box)) << errors.first().toStdString();
        EXPECT_NE(doc.set.fileSetState(), FileSet::State::Loaded);
        EXPECT_TRUE(doc.set.services().isEmpty());
    }
}

TEST(FileSetOpen, HeaderDecidesTheVersion)
{
    QTemporaryDir dir;
    writeFile(dir.path() + QStringLiteral("/lamedb"), QByteArray(Lamedb).replace("/3/", "/2/"));
    writeFile(dir.path() + QStringLiteral("/userbouquets.tv.epl"),
        "#NAME User - bouquets (TV)\r\n#SERVICE: "
        "4097:7:0:dbe00:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.dbe00.tv\r\n"
        "#TYPE 16385\r\n/var/tuxbox/config/enigma/userbouquet.dbe00.tv\r\n");
    writeFile(dir.path() + QStringLiteral("/userbouquet.dbe00.tv"),
        "#NAME Old\r\n#SERVICE: 1:0:1:6d66:437:1:c00000:0:0:0:\r\n");
    Document doc;
    ASSERT_TRUE(doc.open(dir.path()));
    EXPECT_EQ(doc.set.info().version, 2);
    EXPECT_EQ(doc.set.info().tvIndexFileName, QStringLiteral("userbouquets.tv.epl"));
    EXPECT_EQ(captions(doc.set, Section::Tv), QStringList {QStringLiteral("Old")});
}

// With "Accept version 4 services files" off, a version-4 set offers to
// switch the option on: Yes opens it and keeps the option, No refuses it.
TEST(FileSetOpen, VersionFourOffersTheOption)
{
    QTemporaryDir dir;
    writeSmallSet(dir.path());
    writeFile(dir.path() + QStringLiteral("/lamedb"), QByteArray(Lamedb).replace("/3/", "/4/"));

    Document refused;
    refused.context.changeOptions([&](ProgramOptions &options) { options.acceptServicesVersion4 = false; });
    refused.settings.setValue(SettingKey::AcceptServicesVersion4, false);
    refused.ui.queueAnswer(Ui::Answer::No);
    EXPECT_FALSE(refused.open(dir.path()));
    ASSERT_EQ(refused.ui.texts(ScriptedUi::Kind::Confirm).size(), 1);
    EXPECT_TRUE(refused.ui.texts(ScriptedUi::Kind::Confirm)
                    .first()
                    .contains(QStringLiteral("Switch the option on and open the set?")));
    EXPECT_EQ(refused.ui.count(ScriptedUi::Kind::Error), 1);
    EXPECT_FALSE(refused.settings.boolValue(SettingKey::AcceptServicesVersion4));

    Document accepted;
    accepted.context.changeOptions([&](ProgramOptions &options) { options.acceptServicesVersion4 = false; });
    accepted.settings.setValue(SettingKey::AcceptServicesVersion4, false);
    accepted.ui.queueAnswer(Ui::Answer::Yes);
    ASSERT_TRUE(accepted.open(dir.path()));
    EXPECT_EQ(accepted.ui.count(ScriptedUi::Kind::Error), 0);
    EXPECT_EQ(accepted.set.services().size(), 2);
    EXPECT_TRUE(accepted.settings.boolValue(SettingKey::AcceptServicesVersion4));
    EXPECT_TRUE(accepted.logContains(QStringLiteral("Option \"Accept version 4 services files\" switched on")));

    // With the option on nothing is asked.
    Document plain;
    ASSERT_TRUE(plain.open(dir.path()));
    EXPECT_EQ(plain.ui.count(ScriptedUi::Kind::Confirm), 0);
}

TEST(FileSetOpen, UnsavedChangesAreAskedAbout)
{
    QTemporaryDir dir;
    writeSmallSet(dir.path());
    Document doc;
    ASSERT_TRUE(doc.open(dir.path()));
    doc.set.setState(FileSet::State::Changed);
    doc.set.renameBouquet(doc.set.tree().section(Section::Tv)->children[0].id, QStringLiteral("Edited"));

    doc.ui.queueAnswer(Ui::Answer::Cancel);
    EXPECT_FALSE(FileSetLoader::openChosen(doc.context, doc.set, doc.settings));
    EXPECT_EQ(captions(doc.set, Section::Tv).first(), QStringLiteral("Edited"));
    EXPECT_EQ(doc.set.fileSetState(), FileSet::State::Changed);

    // "Yes" saves first; a failed save (its directory is gone) stops the open.
    doc.set.changeInfo([&](SetInfo &info) { info.directory = dir.path() + QStringLiteral("/missing"); });
    doc.ui.queueAnswer(Ui::Answer::Yes);
    EXPECT_FALSE(FileSetLoader::openChosen(doc.context, doc.set, doc.settings));
    EXPECT_EQ(captions(doc.set, Section::Tv).first(), QStringLiteral("Edited"));
    EXPECT_EQ(doc.set.fileSetState(), FileSet::State::Changed);
}

TEST(FileSetOpen, RejectedLinesMakeTheSetChanged)
{
    QTemporaryDir dir;
    writeSmallSet(dir.path());
    writeFile(dir.path() + QStringLiteral("/blacklist"), "1:0:zz:6d66:437:1:c00000:0:0:0:\n");
    Document doc;
    FileSetLoader::Errors errors;
    ASSERT_TRUE(doc.open(dir.path(), &errors));
    EXPECT_EQ(errors.services, 1);
    EXPECT_EQ(doc.set.fileSetState(), FileSet::State::Changed);
    const QStringList warnings = doc.ui.texts(ScriptedUi::Kind::Warning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("errors in services file: 1")));
    const QStringList log = doc.logLines();
    const qsizetype at = log.indexOf(QStringLiteral("Warning Files loaded with errors"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(log.at(at + 1), QStringLiteral("Warning -  errors in services file: 1"));
    EXPECT_EQ(log.at(at + 5), QStringLiteral("Warning See earlier logged messages for more details"));
}

TEST(FileSetSave, RotatesBackupsAndLogsInOrder)
{
    QTemporaryDir dir;
    writeSmallSet(dir.path());
    Document doc;
    ASSERT_TRUE(doc.open(dir.path()));
    const QString d = QDir::toNativeSeparators(dir.path());
    const QByteArray original = readFile(dir.path() + QStringLiteral("/lamedb"));

    const int before = doc.log.size();
    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    QStringList first = doc.logLines().mid(before);
    EXPECT_EQ(first.value(0), QStringLiteral("Info Saving file-set in ") + d);
    EXPECT_EQ(first.value(1), QStringLiteral("Info lamedb renamed to lamedb_org in ") + d);
    EXPECT_EQ(first.value(2), QStringLiteral("Info services saved in ") + d);
    EXPECT_TRUE(first.contains(QStringLiteral("Info TV User Bouquet Favourites saved in ") + d));
    EXPECT_TRUE(first.contains(QStringLiteral("Info Radio User Bouquet index file bouquets.radio saved in ") + d));
    EXPECT_EQ(readFile(dir.path() + QStringLiteral("/lamedb_org")), original);
    EXPECT_EQ(doc.set.fileSetState(), FileSet::State::Loaded);

    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/lamedb_bak")));
    EXPECT_EQ(readFile(dir.path() + QStringLiteral("/lamedb_org")), original);

    const int third = doc.log.size();
    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    const QStringList lines = doc.logLines().mid(third);
    EXPECT_EQ(lines.value(1), QStringLiteral("Info lamedb_bak deleted from ") + d);
    EXPECT_EQ(lines.value(2), QStringLiteral("Info lamedb renamed to lamedb_bak in ") + d);
    // No parked copies or temporary files are left behind.
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_FALSE(name.contains(QStringLiteral(".old")) || name.endsWith(QStringLiteral(".tmp")))
            << name.toStdString();
}

TEST(FileSetSave, MarkersAreNumberedAcrossTvAndRadio)
{
    QTemporaryDir dir;
    writeSmallSet(dir.path());
    Document doc;
    ASSERT_TRUE(doc.open(dir.path()));
    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    EXPECT_TRUE(readFile(dir.path() + QStringLiteral("/userbouquet.ace00.tv"))
                    .contains("#SERVICE 1:64:1:0:0:0:0:0:0:0:\r\n#DESCRIPTION News\r\n"));
    EXPECT_TRUE(readFile(dir.path() + QStringLiteral("/userbouquet.ace00.radio"))
                    .contains("#SERVICE 1:64:2:0:0:0:0:0:0:0:\r\n#DESCRIPTION Talk\r\n"));
}

TEST(FileSetSave, SwitchToVersionTwoWritesTheOtherFiles)
{
    QTemporaryDir dir;
    writeSmallSet(dir.path());
    Document doc;
    ASSERT_TRUE(doc.open(dir.path()));
    const auto before = snapshot(dir.path());
    FileSetSaver::SwitchVersion(doc.context, doc.set);
    EXPECT_EQ(doc.set.fileSetState(), FileSet::State::Changed);
    EXPECT_EQ(doc.ui.texts(ScriptedUi::Kind::Information).size(), 1);
    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    for (const QString &name :
        {QStringLiteral("services"), QStringLiteral("services.locked"), QStringLiteral("bouquets"),
            QStringLiteral("userbouquets.tv.epl"), QStringLiteral("userbouquets.radio.epl")})
        EXPECT_TRUE(QFileInfo::exists(dir.path() + QLatin1Char('/') + name)) << name.toStdString();
    EXPECT_TRUE(readFile(dir.path() + QStringLiteral("/services")).startsWith("eDVB services /2/\n"));
    // The version-3 files are left as they were.
    EXPECT_EQ(readFile(dir.path() + QStringLiteral("/lamedb")), before.value(QStringLiteral("lamedb")));
    EXPECT_EQ(readFile(dir.path() + QStringLiteral("/bouquets.tv")), before.value(QStringLiteral("bouquets.tv")));
}

// A save that fails on the way leaves every file of the set as it was.
TEST(FileSetSave, FailedSaveChangesNothing)
{
    struct FullDisk : FileWriter
    {
        int allowed;
        explicit FullDisk(int files)
            : allowed(files)
        { }
        bool write(QFileDevice &file, const QByteArray &content) override
        {
            if (allowed-- > 0)
                return FileWriter::write(file, content);
            (void)file.write(content.left(content.size() / 2));
            return false;
        }
    };

    QTemporaryDir dir;
    writeSmallSet(dir.path());
    Document doc;
    ASSERT_TRUE(doc.open(dir.path()));
    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings)); // makes the _org files
    doc.set.renameBouquet(doc.set.tree().section(Section::Tv)->children[0].id, QStringLiteral("Renamed"));
    doc.set.setState(FileSet::State::Changed);
    const auto before = snapshot(dir.path());

    for (int files = 0; files < 5; ++files) {
        FullDisk disk(files);
        EXPECT_FALSE(FileSetSaver::Save(doc.context, doc.set, doc.settings, &disk));
        EXPECT_EQ(snapshot(dir.path()), before) << files;
        EXPECT_EQ(doc.set.fileSetState(), FileSet::State::Changed);
    }
    EXPECT_TRUE(
        doc.ui.texts(ScriptedUi::Kind::Error).last().contains(QStringLiteral("No file of the set was changed")));

    // A file that cannot be renamed into place is found only after the
    // backups were made: those are undone.
    struct StuckRename : FileWriter
    {
        bool rename(const QString &from, const QString &to) override
        {
            return !to.endsWith(QLatin1String("/bouquets.radio")) && FileWriter::rename(from, to);
        }
    } stuck;
    EXPECT_FALSE(FileSetSaver::Save(doc.context, doc.set, doc.settings, &stuck));
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_FALSE(doc.logContains(QStringLiteral("renamed to lamedb_bak")));
}

// Every new file is on the disk before the first rename makes it part of the
// set, and the directory is flushed after the last one, so that a crash or a
// power cut leaves the old set or the new one.
TEST(FileSetSave, FlushesEveryNewFileBeforeTheRenamesAndTheDirectoryAfter)
{
    struct Recorder : FileWriter
    {
        QStringList calls;
        bool sync(QFileDevice &file) override
        {
            calls.append(QStringLiteral("sync ") + file.fileName());
            return FileWriter::sync(file);
        }
        bool syncFiles(const QStringList &paths, QString &failedPath) override
        {
            for (const QString &path : paths)
                calls.append(QStringLiteral("sync ") + path);
            return FileWriter::syncFiles(paths, failedPath);
        }
        bool syncDirectory(const QString &directory) override
        {
            calls.append(QStringLiteral("syncDirectory ") + directory);
            return FileWriter::syncDirectory(directory);
        }
        bool rename(const QString &from, const QString &to) override
        {
            calls.append(QStringLiteral("rename ") + from);
            return FileWriter::rename(from, to);
        }
    };

    QTemporaryDir dir;
    writeSmallSet(dir.path());
    Document doc;
    ASSERT_TRUE(doc.open(dir.path()));
    Recorder recorder;
    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings, &recorder));

    // lamedb, blacklist, three user bouquets and two index files; the
    // journal of the save is flushed too.
    const QString journal = dir.filePath(QStringLiteral(".kestrow-save-journal.kestrow-new"));
    QList<qsizetype> syncs;
    QList<qsizetype> renames;
    for (qsizetype i = 0; i < recorder.calls.size(); ++i) {
        const QString &call = recorder.calls.at(i);
        if (call.endsWith(QLatin1String(".kestrow-new")) && !call.endsWith(journal)) {
            const QString staged = call.section(QLatin1Char(' '), 1);
            (call.startsWith(QLatin1String("sync ")) ? syncs : renames).append(i);
            EXPECT_TRUE(recorder.calls.contains(QStringLiteral("sync ") + staged)) << staged.toStdString();
        }
    }
    ASSERT_EQ(syncs.size(), 7);
    ASSERT_EQ(renames.size(), 7);
    EXPECT_LT(syncs.last(), renames.first());
    EXPECT_GT(recorder.calls.lastIndexOf(QStringLiteral("syncDirectory ") + dir.path()), renames.last());
}

// The flushes run side by side; one that fails names its file and the
// system's reason, whatever the others did.
TEST(FileSetSave, FlushOfManyFilesNamesTheOneThatFailed)
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 40; ++i) {
        paths.append(dir.filePath(QStringLiteral("f%1").arg(i)));
        writeFile(paths.last(), "content");
    }
    FileWriter writer;
    QString failed;
    EXPECT_TRUE(writer.syncFiles(paths, failed));
    EXPECT_TRUE(failed.isEmpty());

    paths.insert(25, dir.filePath(QStringLiteral("gone")));
    EXPECT_FALSE(writer.syncFiles(paths, failed));
    EXPECT_EQ(failed, dir.filePath(QStringLiteral("gone")));
    EXPECT_EQ(writer.errorString(), QStringLiteral("No such file or directory"));
}

// Makes a directory refuse new files, or take them again. Permissions do
// not bind the superuser, so then the directory is made immutable instead.
bool setWritable(const QString &directory, bool writable)
{
    if (geteuid() != 0) {
        return QFile::setPermissions(
            directory, QFile::ReadOwner | QFile::ExeOwner | (writable ? QFile::WriteOwner : QFile::Permissions()));
    }
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = writable ? flags & ~FS_IMMUTABLE_FL : flags | FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

TEST(FileSetSave, DirectoryMadeReadOnlyHalfWay)
{
    struct ReadOnlyAfter : FileWriter
    {
        QString directory;
        int files = 0;
        bool madeReadOnly = false;
        bool write(QFileDevice &file, const QByteArray &content) override
        {
            if (--files == 0)
                madeReadOnly = setWritable(directory, false);
            return FileWriter::write(file, content);
        }
    };
    QTemporaryDir dir;
    writeSmallSet(dir.path());
    Document doc;
    ASSERT_TRUE(doc.open(dir.path()));
    doc.set.setState(FileSet::State::Changed);
    const auto before = snapshot(dir.path());
    ReadOnlyAfter writer;
    writer.directory = dir.path();
    writer.files = 2;
    const bool saved = FileSetSaver::Save(doc.context, doc.set, doc.settings, &writer);
    if (!writer.madeReadOnly)
        GTEST_SKIP() << "this file system cannot make a directory read-only";
    ASSERT_TRUE(setWritable(dir.path(), true));
    EXPECT_FALSE(saved);
    EXPECT_EQ(doc.set.fileSetState(), FileSet::State::Changed);
    // The new files written before, and the lock file, could not be removed
    // from the read-only directory; the set itself is as it was, and the
    // next save takes over those names.
    auto after = snapshot(dir.path());
    after.removeIf([](const auto &file) {
        return file.key().endsWith(QLatin1String(".kestrow-new")) || file.key() == DirectoryLock::fileName();
    });
    EXPECT_EQ(after, before);
    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.kestrow-new")}, QDir::Files).isEmpty());
}

TEST(FileSetSave, UnsafeBouquetNamesStayInsideTheSet)
{
    QTemporaryDir root;
    const QString dir = root.path() + QStringLiteral("/set");
    writeSmallSet(dir);
    writeFile(
        root.path() + QStringLiteral("/outside.tv"), "#NAME Outside\r\n#SERVICE 1:0:1:6d66:437:1:c00000:0:0:0:\r\n");
    writeFile(dir + QStringLiteral("/bouquets.tv"),
        "#NAME User - bouquets (TV)\r\n"
        "#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"../outside.tv\" ORDER BY bouquet\r\n"
        "#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.ace01.tv\" ORDER BY bouquet\r\n");
    Document doc;
    ASSERT_TRUE(doc.open(dir));
    EXPECT_EQ(captions(doc.set, Section::Tv), QStringList {QStringLiteral("Sport")});
    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    EXPECT_EQ(readFile(root.path() + QStringLiteral("/outside.tv")),
        QByteArray("#NAME Outside\r\n#SERVICE 1:0:1:6d66:437:1:c00000:0:0:0:\r\n"));
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList {QStringLiteral("outside.tv")});
}

// A set as today's receivers write it: version-4 services with lamedb5,
// an index with flags and markers, a bouquet with a stream, a sub-bouquet
// and an entry whose service is gone, and the sub-bouquet's file.
void writeTodaysSet(const QString &dir)
{
    const QByteArray lamedb = "eDVB services /4/\ntransponders\n"
                              "00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0:1:2:0:2\n/\n"
                              "00c00000:0438:0001\n\ts 11800000:27500000:1:2:192:2:0\n/\n"
                              "end\nservices\n"
                              "6d66:00c00000:0437:0001:1:0:0\nORF1 \np:ORF,c:0000a0,C:0e00,f:40\n"
                              "end\nHave a lot of bugs!\n";
    writeFile(dir + QStringLiteral("/lamedb"), lamedb);
    writeFile(dir + QStringLiteral("/lamedb5"),
        "eDVB services /5/\n"
        "t:00c00000:0437:0001,s:11778000:27500000:1:2:192:2:0:1:2:0:2\n"
        "t:00c00000:0438:0001,s:11800000:27500000:1:2:192:2:0\n"
        "s:6d66:00c00000:0437:0001:1:0:0,\"ORF1 \",p:ORF,c:0000a0,C:0e00,f:40\n"
        "# done. 2 channels and 1 services\n");
    writeFile(dir + QStringLiteral("/bouquets.tv"),
        "#NAME Bouquets (TV)\r\n#SERVICE 1:64:1:0:0:0:0:0:0:0::== TV ==\r\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet\r\n");
    writeFile(dir + QStringLiteral("/bouquets.radio"),
        "#NAME Bouquets (Radio)\r\n#SERVICE 1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.r.radio\" ORDER BY "
        "bouquet\r\n");
    writeFile(dir + QStringLiteral("/userbouquet.a.tv"),
        "#NAME A\r\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\r\n"
        "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//x/y:Stream\r\n#DESCRIPTION Stream\r\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.s.tv\" ORDER BY bouquet\r\n"
        "#SERVICE 1:0:1:1:437:1:C00000:0:0:0:\r\n");
    writeFile(dir + QStringLiteral("/userbouquet.r.radio"), "#NAME R\r\n");
    writeFile(dir + QStringLiteral("/subbouquet.s.tv"), "#NAME S\r\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\r\n");
}

TEST(FileSetSave, TodaysSetKeepsEveryFile)
{
    QTemporaryDir in;
    QTemporaryDir out;
    writeTodaysSet(in.path());
    Document doc;
    FileSetLoader::Errors errors;
    ASSERT_TRUE(doc.open(in.path(), &errors));
    // Nothing was rejected: the set is as read, not "changed".
    EXPECT_FALSE(errors.any());
    EXPECT_EQ(doc.set.fileSetState(), FileSet::State::Loaded);
    EXPECT_TRUE(doc.set.info().hasLamedb5);
    EXPECT_TRUE(doc.logContains(QStringLiteral("Bouquet entries without a service, kept as they are: 1")));
    EXPECT_TRUE(doc.ui.texts(ScriptedUi::Kind::Warning).filter(QStringLiteral("errors")).isEmpty());

    ASSERT_TRUE(doc.saveAs(out.path()));
    EXPECT_TRUE(doc.logContains(QStringLiteral("Transponders no service uses, not saved: 1")));
    const auto saved = snapshot(out.path());
    EXPECT_EQ(saved.value(QStringLiteral("subbouquet.s.tv")), readFile(in.path() + QStringLiteral("/subbouquet.s.tv")));
    EXPECT_EQ(saved.value(QStringLiteral("bouquets.radio")), readFile(in.path() + QStringLiteral("/bouquets.radio")));
    EXPECT_EQ(saved.value(QStringLiteral("bouquets.tv")), readFile(in.path() + QStringLiteral("/bouquets.tv")));
    EXPECT_EQ(saved.value(QStringLiteral("userbouquet.a.tv")).toLower(),
        readFile(in.path() + QStringLiteral("/userbouquet.a.tv")).toLower());
    // lamedb5 holds the same records as the lamedb written beside it.
    EXPECT_TRUE(saved.value(QStringLiteral("lamedb5"))
                    .endsWith("\nt:00c00000:0437:0001,s:11778000:27500000:1:2:192:2:0:1:2:0:2\n"
                              "s:6D66:00C00000:0437:0001:1:0:0,\"ORF1 \",p:ORF,f:0040,c:0000A0,C:0e00\n"
                              "# done. 1 channels and 1 services\n"));
    EXPECT_TRUE(saved.value(QStringLiteral("lamedb")).contains("\nORF1 \nf:0040,c:0000A0,C:0e00,p:ORF\n"));

    // A set with only lamedb5 is read from it and saved with both.
    QFile::remove(out.path() + QStringLiteral("/lamedb"));
    Document fromFive;
    ASSERT_TRUE(fromFive.open(out.path()));
    ASSERT_EQ(fromFive.set.services().size(), 1);
    EXPECT_EQ(fromFive.set.services().at(0).rawName(), QByteArray("ORF1 "));
    EXPECT_EQ(bouquetContents(fromFive.set), bouquetContents(doc.set));
    QTemporaryDir again;
    ASSERT_TRUE(fromFive.saveAs(again.path()));
    EXPECT_EQ(withoutDateLines(readFile(again.path() + QStringLiteral("/lamedb"))),
        withoutDateLines(saved.value(QStringLiteral("lamedb"))));
}

// Index entries that name a file of the set or a bouquet already loaded
// used to make every save fail; they open with a warning and the set saves.
TEST(FileSetSave, SetsThatNameTheirOwnFilesStillSave)
{
    QTemporaryDir in;
    writeSmallSet(in.path());
    writeFile(in.path() + QStringLiteral("/bouquets.radio"),
        "#NAME User - bouquets (Radio)\r\n"
        "#SERVICE 1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.ace00.radio\" ORDER BY bouquet\r\n"
        "#SERVICE 1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.ace00.tv\" ORDER BY bouquet\r\n"
        "#SERVICE 1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"lamedb\" ORDER BY bouquet\r\n"
        "#SERVICE 1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"bouquets.tv\" ORDER BY bouquet\r\n");
    Document doc;
    ASSERT_TRUE(doc.open(in.path()));
    EXPECT_EQ(captions(doc.set, Section::Radio), QStringList {QStringLiteral("Radio")});
    EXPECT_TRUE(
        doc.logContains(QStringLiteral("Duplicate user bouquet in bouquets.radio loaded once: userbouquet.ace00.tv")));
    EXPECT_TRUE(
        doc.logContains(QStringLiteral("File of the set named as user bouquet in bouquets.radio skipped: lamedb")));
    EXPECT_TRUE(doc.logContains(QStringLiteral("skipped: bouquets.tv")));
    doc.set.setState(FileSet::State::Changed);
    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    // The services file is still the services file.
    EXPECT_TRUE(readFile(in.path() + QStringLiteral("/lamedb")).startsWith("eDVB services /3/"));
    EXPECT_TRUE(readFile(in.path() + QStringLiteral("/bouquets.radio")).contains("\"lamedb\""));
}

// Every real set opens, saves and opens again with the same content; a
// second save writes the same bytes.
TEST(FileSetSave, CorpusRoundTrip)
{
    const QStringList sets = corpusSets();
    if (sets.isEmpty())
        GTEST_SKIP() << "no corpus";
    for (const QString &source : sets) {
        SCOPED_TRACE(source.toStdString());
        Document first;
        if (!first.open(source)) {
            // The one set without a services database is refused as it should be.
            EXPECT_TRUE(
                first.ui.texts(ScriptedUi::Kind::Error).value(0).contains(QStringLiteral("contains no file called")));
            continue;
        }
        QTemporaryDir out1;
        QTemporaryDir out2;
        ASSERT_TRUE(first.saveAs(out1.path()));
        Document second;
        ASSERT_TRUE(second.open(out1.path()));
        EXPECT_EQ(second.set.services().size(), first.set.services().size());
        EXPECT_EQ(bouquetContents(second.set), bouquetContents(first.set));
        EXPECT_EQ(second.set.keptLocks().size(), first.set.keptLocks().size());
        int locked1 = 0;
        int locked2 = 0;
        for (const Service &s : first.set.services())
            locked1 += s.lock;
        for (const Service &s : second.set.services())
            locked2 += s.lock;
        EXPECT_EQ(locked2, locked1);
        EXPECT_EQ(second.set.positions().size(), first.set.positions().size());
        ASSERT_TRUE(second.saveAs(out2.path()));
        const auto a = snapshot(out1.path());
        const auto b = snapshot(out2.path());
        ASSERT_EQ(a.keys(), b.keys());
        for (auto it = a.constBegin(); it != a.constEnd(); ++it)
            EXPECT_EQ(withoutDateLines(b.value(it.key())), withoutDateLines(it.value())) << it.key().toStdString();
    }
}

namespace {

void restore(const QString &dir, const QMap<QString, QByteArray> &files)
{
    QDir directory(dir);
    for (const QString &name : directory.entryList(QDir::Files | QDir::Hidden))
        directory.remove(name);
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        writeFile(directory.filePath(it.key()), it.value());
}

QMap<QString, QByteArray> withoutDates(QMap<QString, QByteArray> files)
{
    for (QByteArray &content : files)
        content = withoutDateLines(content);
    return files;
}

// The names of the files that differ between two directories, for short
// failure messages.
std::string differences(const QMap<QString, QByteArray> &a, const QMap<QString, QByteArray> &b)
{
    QStringList names;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        if (!b.contains(it.key()) || b.value(it.key()) != it.value())
            names.append(it.key());
    }
    for (auto it = b.constBegin(); it != b.constEnd(); ++it) {
        if (!a.contains(it.key()))
            names.append(it.key() + QStringLiteral(" (new)"));
    }
    return names.join(QLatin1Char(' ')).toStdString();
}

bool isSetFile(const QString &name)
{
    return !name.contains(QLatin1Char('_')) && !name.contains(QLatin1String(".kestrow-"));
}

} // namespace

// The save is cut at every step of its commit, once by a failing step and
// once by a stop (nothing after it reaches the disk). At every cut each set
// file is there with its old or its new content; a failed step leaves the
// directory as it was; after a stop, the next open offers to finish the
// save (giving the directory a complete save would have left) or to go back
// (giving the directory as it was).
TEST(FileSetSave, CutAtEveryStepOfTheCommit)
{
    QTemporaryDir dir;
    writeSmallSet(dir.path());
    {
        // Two saves before: the third one rotates every backup.
        Document doc;
        ASSERT_TRUE(doc.open(dir.path()));
        ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
        ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    }
    Document doc;
    ASSERT_TRUE(doc.open(dir.path()));
    doc.set.renameBouquet(doc.set.tree().section(Section::Tv)->children[0].id, QStringLiteral("Renamed"));
    doc.set.renameBouquet(doc.set.tree().section(Section::Tv)->children[1].id, QStringLiteral("Also renamed"));
    const auto before = snapshot(dir.path());

    FaultyDisk counter;
    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings, &counter));
    const auto complete = withoutDates(snapshot(dir.path()));
    const int steps = counter.steps;
    ASSERT_GT(steps, 20);

    for (const bool stop : {false, true}) {
        for (int n = 1; n <= steps; ++n) {
            SCOPED_TRACE((stop ? "stop at step " : "fail at step ") + std::to_string(n));
            restore(dir.path(), before);
            FaultyDisk disk;
            disk.failAt = n;
            disk.stop = stop;
            const bool saved = FileSetSaver::Save(doc.context, doc.set, doc.settings, &disk);
            const auto cut = withoutDates(snapshot(dir.path()));
            for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
                if (!isSetFile(it.key()))
                    continue;
                ASSERT_TRUE(cut.contains(it.key())) << it.key().toStdString();
                EXPECT_TRUE(cut.value(it.key()) == withoutDateLines(it.value())
                    || cut.value(it.key()) == complete.value(it.key()))
                    << it.key().toStdString();
            }
            if (saved) {
                // A clean-up step that failed is done by the next open.
                Document next;
                ASSERT_TRUE(next.open(dir.path()));
                EXPECT_EQ(differences(withoutDates(snapshot(dir.path())), complete), "");
                continue;
            }
            if (!stop) {
                EXPECT_EQ(differences(snapshot(dir.path()), before), "");
                continue;
            }
            if (!QFileInfo::exists(dir.filePath(QStringLiteral(".kestrow-save-journal")))) {
                // Cut before the journal: no set file was touched yet.
                auto files = snapshot(dir.path());
                files.removeIf([](const auto &file) { return file.key().endsWith(QLatin1String(".kestrow-new")); });
                EXPECT_EQ(differences(files, before), "");
                continue;
            }
            const auto crashed = snapshot(dir.path());
            for (const Ui::Answer answer : {Ui::Answer::Yes, Ui::Answer::No}) {
                restore(dir.path(), crashed);
                Document next;
                const qsizetype asked = next.ui.count(ScriptedUi::Kind::ConfirmWithCancel);
                if (!SaveTransaction::everyFileInPlace(dir.path(), *SaveTransaction::readJournal(dir.path())))
                    next.ui.queueAnswer(answer);
                ASSERT_TRUE(next.open(dir.path()));
                if (next.ui.count(ScriptedUi::Kind::ConfirmWithCancel) > asked && answer == Ui::Answer::No)
                    EXPECT_EQ(differences(snapshot(dir.path()), before), "");
                else
                    EXPECT_EQ(differences(withoutDates(snapshot(dir.path())), complete), "");
            }
        }
    }
}

// The open asks about an interrupted save; Cancel leaves the directory as
// it is and opens nothing.
TEST(FileSetOpen, InterruptedSaveCanBeLeftAlone)
{
    QTemporaryDir dir;
    writeSmallSet(dir.path());
    Document doc;
    ASSERT_TRUE(doc.open(dir.path()));
    FaultyDisk disk;
    disk.failAt = 22;
    disk.stop = true;
    ASSERT_FALSE(FileSetSaver::Save(doc.context, doc.set, doc.settings, &disk));
    EXPECT_TRUE(doc.ui.texts(ScriptedUi::Kind::Error).last().contains(QStringLiteral("Open the set again")));
    const auto crashed = snapshot(dir.path());
    ASSERT_TRUE(crashed.contains(QStringLiteral(".kestrow-save-journal")));

    Document next;
    next.ui.queueAnswer(Ui::Answer::Cancel);
    EXPECT_FALSE(next.open(dir.path()));
    EXPECT_TRUE(next.ui.texts(ScriptedUi::Kind::ConfirmWithCancel)
                    .value(0)
                    .contains(QStringLiteral("The last save in \"") + QDir::toNativeSeparators(dir.path())
                        + QStringLiteral("\" was interrupted")));
    EXPECT_EQ(snapshot(dir.path()), crashed);
    // Nor does a save into it overwrite the journal.
    ASSERT_FALSE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    EXPECT_EQ(snapshot(dir.path()), crashed);

    // A journal that is not one of this program's is reported and left alone.
    writeFile(dir.filePath(QStringLiteral(".kestrow-save-journal")), "something else\n");
    restore(dir.path(), {});
    writeSmallSet(dir.path());
    writeFile(dir.filePath(QStringLiteral(".kestrow-save-journal")), "something else\n");
    Document third;
    EXPECT_TRUE(third.open(dir.path()));
    EXPECT_TRUE(third.ui.texts(ScriptedUi::Kind::Warning).value(0).contains(QStringLiteral("cannot be read")));
}

// A journal that names anything but the files a save writes (a file of the
// user's, a backup, the lock) is reported and acted on in no way, even in
// the mode that only goes back.
TEST(SaveSafety, JournalNamingOtherFilesActsOnNothing)
{
    for (const QString &name : {QStringLiteral("my-notes.txt"), QStringLiteral("lamedb_org"),
             QStringLiteral(".kestrow-lock"), QStringLiteral("userbouquet.ace00.tv.kestrow-new")}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir dir;
        writeSmallSet(dir.path());
        writeFile(dir.filePath(QStringLiteral("my-notes.txt")), "notes\n");
        writeFile(dir.filePath(QStringLiteral("lamedb_org")), Lamedb);
        writeFile(dir.filePath(QStringLiteral(".kestrow-undo-journal")),
            "Kestrow save journal 1\nundo\nreplace\t" + name.toUtf8() + "\t-\t-\t-\n");
        const auto planted = snapshot(dir.path());
        Document doc;
        EXPECT_TRUE(doc.open(dir.path()));
        EXPECT_EQ(doc.ui.count(ScriptedUi::Kind::ConfirmWithCancel) + doc.ui.count(ScriptedUi::Kind::Confirm), 0);
        EXPECT_TRUE(doc.ui.texts(ScriptedUi::Kind::Warning).value(0).contains(QStringLiteral("is no file of the set")));
        EXPECT_EQ(differences(snapshot(dir.path()), planted), "");
    }
}

// A save removes the folders a killed receive left, never one a receive
// under way holds.
TEST(FileSetSave, RemovesTheFoldersOfAKilledReceive)
{
    QTemporaryDir dir;
    writeSmallSet(dir.path());
    writeFile(dir.filePath(QStringLiteral(".kestrow-receive-Zz9aB1/lamedb")), "half\n");
    ReceiveStaging live(dir.path());
    ASSERT_TRUE(live.create());
    EXPECT_TRUE(ReceiveStaging::isStagingName(QFileInfo(live.path()).fileName()));
    Document doc;
    ASSERT_TRUE(doc.open(dir.path()));
    doc.set.setState(FileSet::State::Changed);
    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral(".kestrow-receive-Zz9aB1"))));
    EXPECT_TRUE(QFileInfo(live.path()).isDir());
}

// Save as brings satellites.xml along inside the save: on a full disk the
// target keeps its own, and the message says the disk is full.
TEST(FileSetSave, SaveAsCopiesSatellitesInsideTheSave)
{
    struct FullDisk : FileWriter
    {
        bool write(QFileDevice &, const QByteArray &content) override
        {
            QFile full(QStringLiteral("/dev/full"));
            return full.open(QIODevice::WriteOnly) && FileWriter::write(full, content);
        }
    };
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";

    QTemporaryDir source;
    QTemporaryDir target;
    writeSmallSet(source.path());
    writeSmallSet(target.path());
    writeFile(target.filePath(QStringLiteral("satellites.xml")), "<satellites>\n</satellites>\n");
    const auto before = snapshot(target.path());
    Document doc;
    ASSERT_TRUE(doc.open(source.path()));

    FullDisk full;
    EXPECT_FALSE(doc.saveAs(target.path(), &full));
    EXPECT_EQ(differences(snapshot(target.path()), before), "");
    EXPECT_TRUE(doc.ui.texts(ScriptedUi::Kind::Error).last().contains(QStringLiteral("No space left on device")));
    EXPECT_FALSE(doc.logContains(QStringLiteral("copied from")));
    EXPECT_EQ(doc.set.info().directory, source.path());

    // The receiver's list of relayed streams comes along too.
    writeFile(source.filePath(QStringLiteral("whitelist_streamrelay")), "1:0:19:6d66:437:1:c00000:0:0:0:\n");
    ASSERT_TRUE(doc.saveAs(target.path()));
    EXPECT_EQ(readFile(target.filePath(QStringLiteral("satellites.xml"))),
        readFile(source.filePath(QStringLiteral("satellites.xml"))));
    EXPECT_EQ(readFile(target.filePath(QStringLiteral("whitelist_streamrelay"))), "1:0:19:6d66:437:1:c00000:0:0:0:\n");
    EXPECT_EQ(readFile(target.filePath(QStringLiteral("satellites.xml_org"))), "<satellites>\n</satellites>\n");
    EXPECT_TRUE(doc.logContains(QStringLiteral("File satellites.xml copied from ")
        + QDir::toNativeSeparators(source.path()) + QStringLiteral(" to ") + QDir::toNativeSeparators(target.path())));
}

// A set file that is a link is written through to the file it points to,
// which keeps its directory; a link to nothing is reported and the rest of
// the set is saved.
TEST(FileSetSave, LinksAreWrittenThrough)
{
    QTemporaryDir root;
    const QString dir = root.filePath(QStringLiteral("set"));
    const QString elsewhere = root.filePath(QStringLiteral("shared"));
    writeSmallSet(dir);
    writeFile(elsewhere + QStringLiteral("/lamedb"), readFile(dir + QStringLiteral("/lamedb")));
    QFile::remove(dir + QStringLiteral("/lamedb"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../shared/lamedb"), dir + QStringLiteral("/lamedb")));
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/gone"), dir + QStringLiteral("/blacklist")));
    const QByteArray oldLamedb = readFile(elsewhere + QStringLiteral("/lamedb"));

    Document doc;
    ASSERT_TRUE(doc.open(dir));
    doc.set.updateService(doc.set.services().at(0).id, [](Service &service) { service.setRawName("ORF1 HD"); });
    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));

    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/lamedb")).isSymLink());
    EXPECT_TRUE(readFile(elsewhere + QStringLiteral("/lamedb")).contains("ORF1 HD"));
    EXPECT_EQ(readFile(dir + QStringLiteral("/lamedb_org")), oldLamedb);
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), QStringList {QStringLiteral("lamedb")});

    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/blacklist")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/gone")));
    EXPECT_TRUE(doc.ui.texts(ScriptedUi::Kind::Warning).value(0).contains(QStringLiteral("blacklist -> ")));
    EXPECT_TRUE(doc.logContains(QStringLiteral("blacklist not saved: it is a link to ")));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/bouquets.tv_org")));
    EXPECT_EQ(doc.set.fileSetState(), FileSet::State::Changed);
}

namespace {

// A set directory with a folder beside it, "outside", whose file a link in
// the set may point to: nothing the directory holds may change that file.
struct PlantedSet
{
    QTemporaryDir root;
    QString dir = root.filePath(QStringLiteral("set"));
    QString victim = root.filePath(QStringLiteral("outside/victim.txt"));

    PlantedSet()
    {
        writeSmallSet(dir);
        writeFile(victim, Lamedb);
    }
    [[nodiscard]] QString path(const QString &name) const { return QDir(dir).filePath(name); }
    void plantLink(const QString &name) const
    {
        QFile::remove(path(name));
        EXPECT_TRUE(QFile::link(QStringLiteral("../outside/victim.txt"), path(name)));
    }
    [[nodiscard]] bool victimUntouched() const
    {
        const QFileInfo info(victim);
        return info.isFile() && !info.isSymLink() && readFile(victim) == Lamedb;
    }
};

// A save of the small set with its TV bouquets renamed, stopped for good at
// the first step after which the directory holds a journal that has not put
// every file in place yet: a crash in the middle of the renames.
QMap<QString, QByteArray> crashInTheMiddle(const QString &dir, bool hardLinks)
{
    writeSmallSet(dir);
    Document doc;
    EXPECT_TRUE(doc.open(dir));
    doc.set.renameBouquet(doc.set.tree().section(Section::Tv)->children[0].id, QStringLiteral("Renamed"));
    const auto before = snapshot(dir);
    for (int n = 1; n < 100; ++n) {
        restore(dir, before);
        FaultyDisk disk;
        disk.failAt = n;
        disk.stop = true;
        disk.hardLinks = hardLinks;
        if (FileSetSaver::Save(doc.context, doc.set, doc.settings, &disk))
            break;
        const auto journal = SaveTransaction::readJournal(dir);
        if (journal && !SaveTransaction::everyFileInPlace(dir, *journal)
            && differences(snapshot(dir), before).find("userbouquet") != std::string::npos)
            return before;
    }
    ADD_FAILURE() << "no step leaves a half-done save";
    return before;
}

QString journalText(const char *mode, const char *backupSuffix)
{
    return QStringLiteral("Kestrow save journal 1\n%1\nreplace\tlamedb\t%2\t-\tinstalled\n")
        .arg(QLatin1String(mode), QLatin1String(backupSuffix));
}

} // namespace

// A journal crafted around a set file that links out of the set, in either
// mode, with a backup or without: the open reports it and acts on nothing,
// and no save goes through it.
TEST(SaveSafety, CraftedJournalNeverReachesOutsideTheSet)
{
    for (const char *mode : {"undo", "save"}) {
        for (const char *backup : {"_org", "-"}) {
            SCOPED_TRACE(std::string(mode) + " " + backup);
            PlantedSet planted;
            planted.plantLink(QStringLiteral("lamedb"));
            writeFile(planted.path(QStringLiteral("lamedb_org")), "other bytes\n");
            writeFile(planted.path(QStringLiteral("lamedb.kestrow-new")), "new bytes\n");
            writeFile(planted.path(QStringLiteral(".kestrow-save-journal")), journalText(mode, backup).toUtf8());
            const auto crafted = snapshot(planted.dir);

            Document doc;
            EXPECT_TRUE(doc.open(planted.dir));
            EXPECT_TRUE(planted.victimUntouched());
            EXPECT_EQ(doc.ui.count(ScriptedUi::Kind::ConfirmWithCancel) + doc.ui.count(ScriptedUi::Kind::Confirm), 0);
            EXPECT_TRUE(doc.ui.texts(ScriptedUi::Kind::Warning).value(0).contains(QStringLiteral("is a link")));
            EXPECT_EQ(differences(snapshot(planted.dir), crafted), "");

            EXPECT_FALSE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
            QTemporaryDir source;
            writeSmallSet(source.path());
            Document other;
            ASSERT_TRUE(other.open(source.path()));
            EXPECT_FALSE(other.saveAs(planted.dir));
            EXPECT_TRUE(planted.victimUntouched());
            EXPECT_EQ(differences(snapshot(planted.dir), crafted), "");
        }
    }
}

// Links put at the names the save writes its new files under are removed,
// never written through; new files a killed save left are removed, links
// of such names are not touched.
TEST(SaveSafety, LinksAtTheNamesOfNewFilesAreNotFollowed)
{
    PlantedSet planted;
    for (const QString &name : {QStringLiteral("lamedb.kestrow-new"), QStringLiteral("bouquets.tv.kestrow-new"),
             QStringLiteral("userbouquet.ace00.tv.kestrow-new"), QStringLiteral(".kestrow-save-journal.kestrow-new"),
             QStringLiteral("lamedb_org.kestrow-new"), QStringLiteral("unrelated.kestrow-new")})
        planted.plantLink(name);
    writeFile(planted.path(QStringLiteral("userbouquet.gone.tv.kestrow-new")), "left by a killed save\n");
    QTemporaryDir source;
    writeSmallSet(source.path());
    Document doc;
    ASSERT_TRUE(doc.open(source.path()));
    doc.set.renameBouquet(doc.set.tree().section(Section::Tv)->children[0].id, QStringLiteral("Renamed"));

    FaultyDisk noLinks;
    noLinks.hardLinks = false;
    ASSERT_TRUE(doc.saveAs(planted.dir, &noLinks));
    EXPECT_TRUE(planted.victimUntouched());
    for (const QString &name : {QStringLiteral("lamedb"), QStringLiteral("bouquets.tv"),
             QStringLiteral("userbouquet.ace00.tv"), QStringLiteral("lamedb_org")}) {
        const QFileInfo info(planted.path(name));
        EXPECT_TRUE(info.isFile() && !info.isSymLink()) << name.toStdString();
    }
    EXPECT_TRUE(readFile(planted.path(QStringLiteral("userbouquet.ace00.tv"))).contains("#NAME Renamed"));
    QStringList left = QDir(planted.dir)
                           .entryList({QStringLiteral("*.kestrow-*"), QStringLiteral(".kestrow-*")},
                               QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(left, QStringList {QStringLiteral("unrelated.kestrow-new")});
    EXPECT_TRUE(QFileInfo(planted.path(QStringLiteral("unrelated.kestrow-new"))).isSymLink());
}

// Two documents saving into one directory at once: one save waits for the
// other, both say so truly, and the set is always wholly one of them.
// A set file that became a link after the set was read is not written
// through: the save fails, changes nothing, and the file it points to stays.
TEST(SaveSafety, LinkPutThereAfterTheOpenIsNotWrittenThrough)
{
    PlantedSet planted;
    Document doc;
    ASSERT_TRUE(doc.open(planted.dir));
    planted.plantLink(QStringLiteral("lamedb"));
    const auto before = snapshot(planted.dir);
    doc.set.updateService(doc.set.services().at(0).id, [](Service &service) { service.setRawName("ORF1 HD"); });
    EXPECT_FALSE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    EXPECT_TRUE(planted.victimUntouched());
    EXPECT_EQ(differences(snapshot(planted.dir), before), "");
    EXPECT_TRUE(doc.ui.texts(ScriptedUi::Kind::Error)
                    .value(0)
                    .contains(QStringLiteral("is a link that was not there when the set was read")));
}

TEST(SaveSafety, TwoSavesIntoOneDirectoryDoNotMix)
{
    QTemporaryDir source;
    writeSmallSet(source.path());
    Document first;
    Document second;
    ASSERT_TRUE(first.open(source.path()));
    ASSERT_TRUE(second.open(source.path()));
    for (auto [doc, name] : {std::pair {&first, "First"}, std::pair {&second, "Second"}}) {
        for (const BouquetNode &node : doc->set.tree().section(Section::Tv)->children)
            doc->set.renameBouquet(node.id, QLatin1String(name) + node.caption);
        doc->set.updateService(doc->set.services().at(0).id, [name](Service &service) { service.setRawName(name); });
    }
    const auto setFiles = [](const QString &dir) {
        auto files = withoutDates(snapshot(dir));
        files.removeIf([](const auto &file) { return !isSetFile(file.key()); });
        return files;
    };
    QMap<QString, QByteArray> alone[2];
    for (int i = 0; i < 2; ++i) {
        QTemporaryDir target;
        writeSmallSet(target.path());
        ASSERT_TRUE((i == 0 ? first : second).saveAs(target.path()));
        alone[i] = setFiles(target.path());
    }
    ASSERT_NE(alone[0], alone[1]);

    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QTemporaryDir target;
        writeSmallSet(target.path());
        first.ui.queueDirectory(target.path());
        second.ui.queueDirectory(target.path());
        bool saved[2] = {false, false};
        std::thread other([&] { saved[1] = FileSetSaver::SaveAs(second.context, second.set, second.settings); });
        saved[0] = FileSetSaver::SaveAs(first.context, first.set, first.settings);
        other.join();
        EXPECT_TRUE(saved[0] && saved[1]);
        const auto files = setFiles(target.path());
        EXPECT_TRUE(files == alone[0] || files == alone[1]) << differences(files, alone[0]);
        EXPECT_FALSE(SaveTransaction::hasJournal(target.path()));
        EXPECT_TRUE(QDir(target.path()).entryList({QStringLiteral("*.kestrow-*")}, QDir::Files).isEmpty());
    }
}

// While another save holds the directory, a save waits, then gives up and
// changes nothing.
TEST(SaveSafety, BusyDirectoryIsReportedTruly)
{
    QTemporaryDir dir;
    writeSmallSet(dir.path());
    Document doc;
    ASSERT_TRUE(doc.open(dir.path()));
    doc.set.renameBouquet(doc.set.tree().section(Section::Tv)->children[0].id, QStringLiteral("Renamed"));
    DirectoryLock other(dir.path());
    ASSERT_TRUE(other.acquire());
    const auto before = snapshot(dir.path());
    EXPECT_FALSE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    EXPECT_EQ(differences(snapshot(dir.path()), before), "");
    EXPECT_TRUE(doc.ui.texts(ScriptedUi::Kind::Error)
                    .value(0)
                    .contains(QStringLiteral("Another save into this directory is under way; nothing was changed.")));
}

// Going back from a save cut off on a full disk without hard links (its
// backups are copies) needs no room and no link.
TEST(SaveSafety, GoingBackWorksOnAFullDisk)
{
    struct FullDisk : FileWriter
    {
        bool write(QFileDevice &, const QByteArray &) override
        {
            setError(QStringLiteral("No space left on device"));
            return false;
        }
        bool link(const QString &, const QString &) override
        {
            setError(QStringLiteral("No space left on device"));
            return false;
        }
    };
    QTemporaryDir dir;
    const auto before = crashInTheMiddle(dir.path(), false);
    Document next;
    next.ui.queueAnswer(Ui::Answer::No);
    FullDisk full;
    ASSERT_TRUE(InterruptedSave::resolve(next.context, dir.path(), &full));
    EXPECT_EQ(differences(snapshot(dir.path()), before), "");
}

// A going back that was itself cut off is asked about like an interrupted
// save (the command line's answer leaves it alone), and finished on Yes.
TEST(SaveSafety, InterruptedGoingBackIsAskedAbout)
{
    QTemporaryDir dir;
    const auto before = crashInTheMiddle(dir.path(), true);
    FaultyDisk disk;
    disk.failAt = 4;
    disk.stop = true;
    QString error;
    ASSERT_FALSE(SaveTransaction::undoInterrupted(dir.path(), *SaveTransaction::readJournal(dir.path()), disk, error));
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(SaveJournal::undoFileName())));
    const auto halfway = snapshot(dir.path());

    Document refusing;
    refusing.ui.queueAnswer(Ui::Answer::No);
    EXPECT_FALSE(refusing.open(dir.path()));
    EXPECT_TRUE(
        refusing.ui.texts(ScriptedUi::Kind::Confirm).value(0).contains(QStringLiteral("and so was going back")));
    EXPECT_EQ(snapshot(dir.path()), halfway);

    Document finishing;
    finishing.ui.queueAnswer(Ui::Answer::Yes);
    ASSERT_TRUE(finishing.open(dir.path()));
    EXPECT_EQ(differences(snapshot(dir.path()), before), "");
}
