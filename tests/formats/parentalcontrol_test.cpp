/*
 * Tests the parental-control list reader and writer against a FileSet. They cover which file name
 * a set version and mode use, how a settings file switches to a whitelist, how lines become
 * service lock flags or kept lock entries, and what a save writes back. The Locks fixture gathers
 * a log, messages, a scripted UI, a context and a set. It lets a test add services, feed text to
 * ParentalControlFile::readData, and take what ParentalControlFile::write gives. Other tests open
 * and save whole sets through FileSetLoader and FileSetSaver to check that repeated saves stay
 * stable, and feed malformed input and an optional corpus to the reader.
 */
#include "core/context.h"
#include "core/fileset.h"
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/settings.h"
#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"
#include "formats/parentalcontrolfile.h"
#include "formats/setdirectory.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kestrow {
namespace {

// One set with its context for reading and writing a lock list; the default version 3 uses the
// blacklist and whitelist names, version 2 uses services.locked.
struct Locks
{
    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    // Members are built in declaration order, so the context is made after the log, messages and
    // UI it is given.
    Context context {log, messages, ui};
    FileSet set;

    Locks(int version = 3) { set.setVersion(version); }

    // A service of the set with the key of a lock line.
    void addService(qint32 sid, qint32 uniq, qint32 tsid, qint32 nid, qint32 type, qint32 lock = 0)
    {
        Service service;
        service.sid = sid;
        service.dvbNamespace = uniq;
        service.tsid = tsid;
        service.onid = nid;
        service.type = type;
        service.lock = lock;
        // Takes the id following the set's last one, so services added in turn get ids in
        // sequence.
        service.id = set.lastServiceId().next();
        set.insertServices({service});
    }

    [[nodiscard]] int read(const QByteArray &content)
    {
        // Reads the text as a list from a source named "test", the name the rejection log entries
        // carry; only the fault count is returned.
        return ParentalControlFile::readData(context, set, content, QStringLiteral("test")).faults;
    }

    // What a save writes: the services as they stand.
    [[nodiscard]] QByteArray write() const { return ParentalControlFile::write(set, context.options()); }

    [[nodiscard]] int logCount(LogSeverity severity) const
    {
        // Counts log entries of one severity, used to check how many entries rejections leave.
        return static_cast<int>(std::count_if(log.entries().begin(), log.entries().end(),
            [&](const LogEntry &entry) { return entry.severity == severity; }));
    }
};

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A fatal assertion here only leaves this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unopenable file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a list without blank ones and in sorted order: the order of
// kept lines follows the lock table's ordering, not the file.
QList<QByteArray> sortedLines(QByteArray content)
{
    // Drops a leading byte order mark so a list read with one compares equal to the written one.
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    // Normalises CR LF so line ends do not count as differences.
    content.replace("\r\n", "\n");
    QList<QByteArray> lines = content.split('\n');
    // Removes the empty pieces that blank lines and the final line feed leave.
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(ParentalControlFileTest, FileNameFollowsVersionAndMode)
{
    Locks v2(2);
    EXPECT_EQ(ParentalControlFile::fileName(v2.set), QStringLiteral("services.locked"));
    // Version 2 knows no whitelist.
    v2.set.changeInfo([](SetInfo &info) { info.blacklistMode = false; });
    EXPECT_EQ(ParentalControlFile::fileName(v2.set), QStringLiteral("services.locked"));

    // Version 3 picks the list name from blacklistMode: blacklist when set, whitelist when not.
    Locks v3;
    EXPECT_EQ(ParentalControlFile::fileName(v3.set), QStringLiteral("blacklist"));
    v3.set.changeInfo([&](SetInfo &info) { info.blacklistMode = false; });
    EXPECT_EQ(ParentalControlFile::fileName(v3.set), QStringLiteral("whitelist"));
}

TEST(ParentalControlFileTest, SettingsFileChoosesWhitelistInAnyCase)
{
    struct Case
    {
        int version;
        const char *settings; // nullptr: no settings file
        bool blacklist;
    };
    // Key and value match without regard to case, with or without a final line feed; version 2
    // ignores the setting and stays in blacklist mode.
    const Case cases[] = {
        {3, nullptr, true},
        {3, "config.ParentalControl.type=blacklist\n", true},
        {3, "config.ParentalControl.type=whitelist\n", false},
        {3, "config.ParentalControl.type=WhiteList\n", false},
        {3, "CONFIG.PARENTALCONTROL.TYPE=WHITELIST", false},
        {2, "config.ParentalControl.type=whitelist\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "no settings");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        if (c.settings)
            writeFile(dir.filePath(QStringLiteral("settings")), c.settings);
        // All three lists exist, each with a different SID (1, 5, 9), so the one kept lock shows
        // which file the reader chose.
        writeFile(dir.filePath(QStringLiteral("blacklist")), "1:0:1:1:2:3:4:0:0:0:\n");
        writeFile(dir.filePath(QStringLiteral("whitelist")), "1:0:1:5:6:7:8:0:0:0:\n");
        writeFile(dir.filePath(QStringLiteral("services.locked")), "Parentallocked Services\n1:0:1:9:A:B:C:0:0:0:\n");

        Locks locks(c.version);
        // The reader decides afresh.
        locks.set.changeInfo([&](SetInfo &info) { info.blacklistMode = !c.blacklist; });
        int announced = 0;
        // Counts parentalControlChanged signals during the read.
        QObject::connect(&locks.set, &FileSet::parentalControlChanged, &locks.set, [&] { ++announced; });
        EXPECT_EQ(ParentalControlFile::read(locks.context, locks.set, SetDirectory(dir.path())), ReadResult {});
        EXPECT_EQ(locks.set.info().blacklistMode, c.blacklist);
        // Only a whitelist is announced: the blacklist is what a set starts with.
        EXPECT_EQ(announced, c.blacklist ? 0 : 1);

        ASSERT_EQ(locks.set.keptLocks().size(), 1);
        // E.g. version 2 with a whitelist setting still reads services.locked, so the SID is 9;
        // version 3 with WhiteList reads whitelist and gets 5.
        const qint32 expectedSid = c.version == 2 ? 9 : (c.blacklist ? 1 : 5);
        EXPECT_EQ(locks.set.keptLocks().at(0).sid, expectedSid);
    }
}

TEST(ParentalControlFileTest, MissingFileGivesNoLocksAndNoMessage)
{
    QTemporaryDir dir;
    Locks locks;
    // With no list file the read gives a default result and leaves no locks, log entries or UI
    // messages.
    EXPECT_EQ(ParentalControlFile::read(locks.context, locks.set, SetDirectory(dir.path())), ReadResult {});
    EXPECT_TRUE(locks.set.keptLocks().isEmpty());
    EXPECT_EQ(locks.log.size(), 0);
    EXPECT_TRUE(locks.ui.messages().empty());
}

TEST(ParentalControlFileTest, FileNameIsFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    // The file is named BlackList, yet the version 3 reader finds it.
    writeFile(dir.filePath(QStringLiteral("BlackList")), "1:0:1:1:2:3:4:0:0:0:\n");
    Locks locks;
    EXPECT_EQ(ParentalControlFile::read(locks.context, locks.set, SetDirectory(dir.path())), ReadResult {});
    EXPECT_EQ(locks.set.keptLocks().size(), 1);
}

// The version-2 round trip: header skipped and written again, a lower-case
// service lock becomes the service's flag and comes back upper-cased, an
// unknown service stays a kept line, bouquet locks are left for the bouquet
// readers.
TEST(ParentalControlFileTest, Version2ReadAndWriteBack)
{
    Locks locks(2);
    // Two services of one transport; only the first has a line in the list.
    locks.addService(0x6D66, 0xC00000, 0x437, 1, 1);
    locks.addService(0x1234, 0xC00000, 0x437, 1, 1);
    // Header, a known service in lower case, an unknown one, a blank line, a user bouquet lock and
    // a provider bouquet lock.
    const int errors = locks.read("Parentallocked Services\n"
                                  "1:0:1:6d66:437:1:c00000:0:0:0:\n"
                                  "1:0:19:abcd:44b:1:c00000:0:0:0:\n"
                                  "\n"
                                  "4097:7:0:ace00:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.ace00.tv\n"
                                  "1:15:fffffffd:12:fffffffe:ffffffff:0:0:0:0:\n");
    EXPECT_EQ(errors, 0);
    // The matching line becomes the service's lock flag and is not kept; the service without a
    // line stays at 0.
    EXPECT_EQ(locks.set.services().at(0).lock, 1);
    EXPECT_EQ(locks.set.services().at(1).lock, 0);

    // Kept in file order: the unknown service, then the two bouquet locks.
    ASSERT_EQ(locks.set.keptLocks().size(), 3);
    const LockEntry &unknown = locks.set.keptLocks().at(0);
    EXPECT_EQ(unknown.serviceType, 0x19);
    EXPECT_EQ(unknown.sid, 0xABCD);
    EXPECT_EQ(unknown.dvbNamespace, 0xC00000);
    EXPECT_TRUE(unknown.path.isEmpty());

    const LockEntry &userBouquet = locks.set.keptLocks().at(1);
    EXPECT_EQ(userBouquet.referenceType, 4097);
    EXPECT_EQ(userBouquet.referenceFlags, 7);
    EXPECT_EQ(userBouquet.path, QByteArray("/var/tuxbox/config/enigma/userbouquet.ace00.tv"));
    EXPECT_EQ(userBouquet.fileName, QByteArray("userbouquet.ace00.tv"));

    // What the provider-bouquet reader looks for.
    const LockEntry &provider = locks.set.keptLocks().at(2);
    EXPECT_EQ(provider.referenceType, 1);
    EXPECT_EQ(provider.referenceFlags, 15);
    // Fields are hexadecimal read as signed 32-bit values: fffffffd gives -3, 12 gives 18,
    // fffffffe gives -2.
    EXPECT_EQ(provider.serviceType, -3);
    EXPECT_EQ(provider.sid, 18);
    EXPECT_EQ(provider.tsid, -2);

    // The bouquet readers attach the two bouquet locks and take them out.
    std::vector<bool> bouquetLocks;
    // Marks the entries with nonzero reference flags, the two bouquet lines, for removal; the
    // unknown service line has flags 0 and stays.
    for (const LockEntry &entry : locks.set.keptLocks())
        bouquetLocks.push_back(entry.referenceFlags != 0);
    locks.set.removeKeptLocks(bouquetLocks);
    locks.set.addSection(Section::Tv);
    // The locked Favourites node names the file of the removed user bouquet lock; the Open node
    // has false and no line is expected for it.
    locks.set.appendLoadedBouquet(
        Section::Tv, BouquetNode {QStringLiteral("Favourites"), {QStringLiteral("userbouquet.ace00.tv"), 0, true}});
    locks.set.appendLoadedBouquet(
        Section::Tv, BouquetNode {QStringLiteral("Open"), {QStringLiteral("userbouquet.ace01.tv"), 1, false}});
    locks.set.addSection(Section::Provider);
    // A locked provider node whose -2 comes back as fffffffe in the expected line.
    locks.set.appendLoadedBouquet(Section::Provider, BouquetNode {QStringLiteral("Changed"), {QString(), -2, true}});
    // Sets the folder the writer puts before a user bouquet's file name.
    locks.context.changeOptions(
        [&](ProgramOptions &options) { options.servicesPath = QStringLiteral("/var/tuxbox/config/enigma"); });

    // Kept and service lines come back with upper-case hexadecimal; the lines written for the
    // bouquets keep lower case.
    EXPECT_EQ(locks.write(),
        QByteArray("Parentallocked Services\n"
                   "1:0:19:ABCD:44B:1:C00000:0:0:0:\n"
                   "1:0:1:6D66:437:1:C00000:0:0:0:\n"
                   "4097:7:0:ace00:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.ace00.tv\n"
                   "1:15:fffffffd:12:fffffffe:ffffffff:0:0:0:0:\n"));
}

TEST(ParentalControlFileTest, WriterLinesForServicesAndBouquets)
{
    Locks locks;
    // Negative values take eight digits; locked services follow the file order.
    locks.addService(0x10, -286392320, 0x20, 0x30, 1, 1);
    // Not locked, so it gets no line.
    locks.addService(0x11, 0xC00000, 0x20, 0x30, -3, 0);
    locks.addService(0x12, -65536, 0x20, 0x30, 25, 1);
    locks.set.addSection(Section::Radio);
    locks.set.appendLoadedBouquet(
        Section::Radio, BouquetNode {QStringLiteral("News"), {QStringLiteral("userbouquet.ace03.radio"), 0, true}});
    locks.set.addSection(Section::Provider);
    // 26 is written 1a in the provider line; the unlocked Open node gets none.
    locks.set.appendLoadedBouquet(Section::Provider, BouquetNode {QStringLiteral("Scanned"), {QString(), 26, true}});
    locks.set.appendLoadedBouquet(Section::Provider, BouquetNode {QStringLiteral("Open"), {QString(), 27, false}});

    struct Case
    {
        const char *path;
        const char *bouquetLine;
    };
    // A trailing slash makes no difference; an empty folder leaves the bare file name.
    const Case cases[] = {
        {"/etc/enigma2/", "4097:7:0:ace03:0:0:0:0:0:0:/etc/enigma2/userbouquet.ace03.radio\n"},
        {"/etc/enigma2", "4097:7:0:ace03:0:0:0:0:0:0:/etc/enigma2/userbouquet.ace03.radio\n"},
        {"", "4097:7:0:ace03:0:0:0:0:0:0:userbouquet.ace03.radio\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Only the folder changes between cases; the same set is written each time.
        locks.context.changeOptions(
            [&](ProgramOptions &options) { options.servicesPath = QString::fromLatin1(c.path); });
        EXPECT_EQ(locks.write(),
            QByteArray("1:0:1:10:20:30:EEEE0000:0:0:0:\n"
                       "1:0:19:12:20:30:FFFF0000:0:0:0:\n")
                + c.bouquetLine + "1:15:fffffffd:12:1a:ffffffff:0:0:0:0:\n");
    }
}

// Kept lines with a path keep it as read; a stream reference is not taken
// for a service lock, and nothing of the reference is lost.
TEST(ParentalControlFileTest, KeptLinesWithPathAreWrittenBackWhole)
{
    Locks locks;
    // A service whose numbers match the stream line, so the test sees that line is still kept, not
    // taken as its lock.
    locks.addService(0x21A, 0, 0x3157, 0x1F41, 1);
    const QByteArray lines[] = {
        "4097:7:0:ace05:0:0:0:0:0:0:/var/Tuxbox/config/userbouquet.Ace05.tv",
        "1:0:1:21a:3157:1f41:0:0:0:0:http%3a//0.0.0.0%3a9999/abertis/pid8001",
        "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.Favourites.tv\" ORDER BY bouquet",
        "1:0:1:1:2:3:4:0:0:0:/media/My Files/a:b.tv",
        // A user bouquet's id is the middle of its file name, hexadecimal or not.
        "4097:7:0:favourites:0:0:0:0:0:0:/etc/enigma2/userbouquet.favourites.tv",
    };
    QByteArray content;
    for (const QByteArray &line : lines)
        content += line + "\r\n";
    EXPECT_EQ(locks.read(content), 0);
    EXPECT_EQ(locks.set.services().at(0).lock, 0);
    ASSERT_EQ(locks.set.keptLocks().size(), 5);
    // fileName is the path's last part, with its case kept.
    EXPECT_EQ(locks.set.keptLocks().at(0).fileName, QByteArray("userbouquet.Ace05.tv"));
    EXPECT_EQ(locks.set.keptLocks().at(3).path, QByteArray("/media/My Files/a:b.tv"));
    EXPECT_EQ(locks.set.keptLocks().at(4).fileName, QByteArray("userbouquet.favourites.tv"));

    // Written in the lock table's ordering: by SID, namespace, TSID, network id and type.
    EXPECT_EQ(locks.write(),
        QByteArray("4097:7:0:favourites:0:0:0:0:0:0:/etc/enigma2/userbouquet.favourites.tv\n"
                   "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.Favourites.tv\" ORDER BY bouquet\n"
                   "1:0:1:1:2:3:4:0:0:0:/media/My Files/a:b.tv\n"
                   "1:0:1:21A:3157:1F41:0:0:0:0:http%3a//0.0.0.0%3a9999/abertis/pid8001\n"
                   "4097:7:0:ACE05:0:0:0:0:0:0:/var/Tuxbox/config/userbouquet.Ace05.tv\n"));
}

// Two lines that lock one bouquet: the bouquet takes one, the other stays a
// kept line, and a save writes both. Whichever the open takes, the next
// open must take the same again; otherwise a second save loses one line
// and writes the other twice.
TEST(ParentalControlFileTest, TwoLinesLockingOneBouquetSurviveRepeatedSaves)
{
    // Locks the provider bouquet numbered 5 in the bouquets file below.
    const QByteArray provider = "1:15:fffffffd:12:5:ffffffff:0:0:0:0:\n";
    // Same numbers but another network field, so it stays a kept line.
    const QByteArray providerOtherNetwork = "1:15:fffffffd:12:5:ffff:0:0:0:0:\n";
    // Matches the user bouquet listed in userbouquets.tv.epl.
    const QByteArray user = "4097:7:0:ace00:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.ace00.tv\n";
    // Same file name in another folder, so it is kept.
    const QByteArray userOtherPath = "4097:7:0:ace00:0:0:0:0:0:0:/media/hdd/userbouquet.ace00.tv\n";
    const QByteArray providerWithPath = "1:15:fffffffd:12:5:ffffffff:0:0:0:0:/media/hdd/userbouquet.ace01.tv\n";
    struct Case
    {
        const char *name;
        QByteArray lines;
        QByteArray saved; // after the header
    };
    // In each case the saved list has the other line first and the bouquet's own line last,
    // whatever the input order.
    const Case cases[] = {
        {"provider bouquet, its own line first", provider + providerOtherNetwork,
            "1:15:FFFFFFFD:12:5:FFFF:0:0:0:0:\n" + provider},
        {"provider bouquet, its own line last", providerOtherNetwork + provider,
            "1:15:FFFFFFFD:12:5:FFFF:0:0:0:0:\n" + provider},
        {"user bouquet, its own path first", user + userOtherPath,
            "4097:7:0:ACE00:0:0:0:0:0:0:/media/hdd/userbouquet.ace00.tv\n" + user},
        {"user bouquet, its own path last", userOtherPath + user,
            "4097:7:0:ACE00:0:0:0:0:0:0:/media/hdd/userbouquet.ace00.tv\n" + user},
        // A line with a path names a file, not a provider bouquet: it stays
        // whole beside the bouquet's own line.
        {"provider numbers with a path", providerWithPath + provider,
            "1:15:FFFFFFFD:12:5:FFFFFFFF:0:0:0:0:/media/hdd/userbouquet.ace01.tv\n" + provider},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QDir dir(root.path());
        const QString source = dir.filePath(QStringLiteral("source"));
        QDir().mkpath(source);
        // One service, a bouquets file with bouquet 5 and a TV list with user bouquet ace00, so
        // the provider and user lines have bouquets to attach to.
        writeFile(QDir(source).filePath(QStringLiteral("services")),
            "eDVB services /2/\ntransponders\n00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0\n/\nend\n"
            "services\n6d66:00c00000:0437:0001:1:0\nORF1\np:ORF\nend\n");
        writeFile(QDir(source).filePath(QStringLiteral("bouquets")),
            "eDVB bouquets /2/\nbouquets\n5\nORF\n6d66:00c00000:0437:0001:1\n/\nend\n");
        writeFile(QDir(source).filePath(QStringLiteral("userbouquets.tv.epl")),
            "#NAME User - bouquets (TV)\n#SERVICE: " + user
                + "#TYPE 16385\n/var/tuxbox/config/enigma/userbouquet.ace00.tv\n");
        writeFile(QDir(source).filePath(QStringLiteral("userbouquet.ace00.tv")), "#NAME Favourites\n");
        writeFile(QDir(source).filePath(QStringLiteral("services.locked")), "Parentallocked Services\n" + c.lines);

        // Round one opens the source and saves to first; round two opens first and saves to
        // second.
        QString from = source;
        std::vector<std::string> saved;
        for (const QString &to : {QStringLiteral("first"), QStringLiteral("second")}) {
            // A fresh log, context, set and in-memory settings each round, so only the saved files
            // carry over.
            ProgramLog log;
            Messages messages;
            ScriptedUi ui;
            Context context {log, messages, ui};
            FileSet set;
            MemorySettingsBackend backend;
            MemorySecretStore secrets;
            Settings settings {backend, secrets};
            // Queues the folder to open; after the open, from moves to this round's target, queued
            // in turn for SaveAs.
            ui.queueDirectory(from);
            ASSERT_TRUE(FileSetLoader::openChosen(context, set, settings));
            from = dir.filePath(to);
            QDir().mkpath(from);
            ui.queueDirectory(from);
            ASSERT_TRUE(FileSetSaver::SaveAs(context, set, settings));
            saved.push_back(readFile(QDir(from).filePath(QStringLiteral("services.locked"))).toStdString());
        }
        EXPECT_EQ(saved[0], ("Parentallocked Services\n" + c.saved).toStdString());
        // Equal bytes after the second round show the reopen attached the same line as the first
        // open.
        EXPECT_EQ(saved[1], saved[0]);
    }
}

TEST(ParentalControlFileTest, RejectedLinesAreLoggedCountedAndDropped)
{
    Locks locks;
    const int errors = locks.read("1:0:1:6D66:437:1:C00000:0:0:0:\n"
                                  "1:0:1:6G66:437:1:C00000:0:0:0:\n" // not hexadecimal
                                  "x:0:1:6D66:437:1:C00000:0:0:0:\n" // not numeric
                                  "1:0:1:6D66\n" // too short
                                  "1:0:1:1FFFFFFFF:437:1:C00000:0:0:0:\n" // beyond 32 bits
                                  "   \t \n" // blank: no error
                                  "# parental control list\n"); // skipped: no error
    EXPECT_EQ(errors, 4);
    // Only the first line is kept; no services are loaded, so it does not become a service flag.
    EXPECT_EQ(locks.set.keptLocks().size(), 1);
    // Each rejection logs its reason, the source and the line.
    EXPECT_EQ(locks.logCount(LogSeverity::Error), 12);
    // Rejected lines are not written back.
    EXPECT_EQ(locks.write(), QByteArray("1:0:1:6D66:437:1:C00000:0:0:0:\n"));
}

TEST(ParentalControlFileTest, MalformedInputNeverBreaksTheReader)
{
    QByteArray garbage;
    // 4096 bytes from a fixed formula, the same on every run.
    for (int i = 0; i < 4096; ++i)
        garbage.append(static_cast<char>((i * 7919 + 13) % 256));
    // A valid line whose path is 1 << 20 = 1048576 bytes of x.
    const QByteArray longLine = "1:0:1:1:2:3:4:0:0:0:/" + QByteArray(1 << 20, 'x');
    struct Case
    {
        const char *name;
        QByteArray content;
        int errors;
        int kept;
    };
    // -1 in errors or kept means that count is not checked; the nul bytes case passes its length
    // 22 so the NUL inside stays in the array.
    const Case cases[] = {
        {"empty", QByteArray(), 0, 0},
        {"bom only", QByteArray("\xEF\xBB\xBF"), 0, 0},
        {"bom before a line",
            QByteArray("\xEF\xBB\xBF"
                       "1:0:1:1:2:3:4:0:0:0:\n"),
            0, 1},
        {"crlf", QByteArray("1:0:1:1:2:3:4:0:0:0:\r\n1:0:1:5:2:3:4:0:0:0:\r\n"), 0, 2},
        {"no final newline", QByteArray("1:0:1:1:2:3:4:0:0:0:"), 0, 1},
        {"truncated", QByteArray("1:0:1:1:2:3:4:0:0:0:\n1:0:1:2"), 1, 1},
        {"colons only", QByteArray("::::::::::::::::\n:\n"), 2, 0},
        {"nul bytes", QByteArray("1:0:1:1:2\0:3:4:0:0:0:\n", 22), 1, 0},
        {"binary garbage", garbage, -1, -1},
        {"one megabyte line", longLine, 0, 1},
        {"one megabyte of colons", QByteArray(1 << 20, ':'), 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Locks locks;
        const int errors = locks.read(c.content);
        if (c.errors >= 0) {
            EXPECT_EQ(errors, c.errors);
        }
        if (c.kept >= 0) {
            EXPECT_EQ(locks.set.keptLocks().size(), c.kept);
        }
        // Every case must give a non-negative fault count and a write that returns.
        EXPECT_GE(errors, 0);
        (void)locks.write();
    }
}

TEST(ParentalControlFileTest, LongPathIsKeptWhole)
{
    Locks locks;
    // No final line feed; the writer adds one.
    const QByteArray line = "1:0:1:1:2:3:4:0:0:0:/" + QByteArray(1 << 20, 'x');
    EXPECT_EQ(locks.read(line), 0);
    EXPECT_EQ(locks.write(), line + '\n');
}

TEST(ParentalControlFileTest, CorpusFilesLoadAndWriteBack)
{
    // The corpus folder comes from KESTROW_CORPUS; without it the test skips.
    const QString root = qEnvironmentVariable("KESTROW_CORPUS");
    if (!QFileInfo(root).isDir())
        GTEST_SKIP() << "no corpus";
    int filesSeen = 0;
    const QStringList sets = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : sets) {
        const QString directory = QDir(root).filePath(name);
        for (const QString &file : {QStringLiteral("services.locked"), QStringLiteral("blacklist")}) {
            if (!QFileInfo::exists(QDir(directory).filePath(file)))
                continue;
            SCOPED_TRACE((name + QLatin1Char('/') + file).toStdString());
            ++filesSeen;
            // services.locked is read as version 2, blacklist as version 3.
            Locks locks(file == QLatin1String("services.locked") ? 2 : 3);
            EXPECT_EQ(ParentalControlFile::read(locks.context, locks.set, SetDirectory(directory)), ReadResult {});
            // Each corpus list is expected to leave the set in blacklist mode.
            EXPECT_TRUE(locks.set.info().blacklistMode);
            // Without services loaded every line is kept; the lines come back as they were.
            EXPECT_EQ(sortedLines(locks.write()), sortedLines(readFile(QDir(directory).filePath(file))));
        }
    }
    // Fewer than five lists found fails the test, so a corpus missing its lists is noticed.
    EXPECT_GE(filesSeen, 5);

    // A receiver's stream-relay list has the same layout, with a URL in one line.
    const QString relay = QDir(root).filePath(QStringLiteral("e2-khaledali65-channels/whitelist_streamrelay"));
    if (QFileInfo::exists(relay)) {
        Locks locks;
        const QByteArray content = readFile(relay);
        EXPECT_EQ(locks.read(content), 0);
        EXPECT_EQ(locks.set.keptLocks().size(), 2);
        EXPECT_EQ(sortedLines(locks.write()), sortedLines(content));
    }
}

} // namespace
} // namespace kestrow
