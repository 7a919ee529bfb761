/*
 * Runs each set of a test corpus through load, save and load again, then checks that every
 * bouquet, entry and file survives. load reads services first and then the provider, TV and Radio
 * bouquet files, keeping each one's fault count. save copies the services file unchanged and
 * writes the bouquet and index files. expectSameBouquets compares two loads field by field, and
 * summary folds the log into counts of warning kinds. Without a corpus the test is skipped.
 */
#include "formats/bouquetsfile.h"
#include "formats/servicesfile.h"
#include "formats/setdirectory.h"
#include "formats/userbouquets.h"

#include "support/testset.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

using namespace kestrow;
using namespace kestrow::test;

namespace {

struct Loaded
{
    // The TestSet is held by pointer, so the set and the context it refers to stay in place when
    // Loaded is moved.
    std::unique_ptr<TestSet> t = std::make_unique<TestSet>();
    int providerErrors = 0;
    int tvErrors = 0;
    int radioErrors = 0;
};

// Services first, then the bouquets, as opening a set does.
std::unique_ptr<Loaded> load(const QString &path)
{
    auto loaded = std::make_unique<Loaded>();
    const Context &context = loaded->t->context;
    FileSet &set = loaded->t->set;
    // Without this option, version 4 services files would not be accepted.
    context.changeOptions([&](ProgramOptions &options) { options.acceptServicesVersion4 = true; });
    const SetDirectory directory(path);
    // The version must be set before set.info() is read, because the services file name it gives
    // depends on the version. A set with a lamedb is version 3; any other set is version 2.
    set.setVersion(directory.exists(QStringLiteral("lamedb")) ? 3 : 2);
    if (directory.exists(set.info().servicesFileName)) {
        const ReadResult services = ServicesFile::read(context, set, directory.path(set.info().servicesFileName));
        EXPECT_TRUE(services.usable()) << path.toStdString();
    }
    // Each section is added right before its file is read. TV and Radio are added with
    // Section::Provider as their second argument.
    set.addSection(Section::Provider);
    loaded->providerErrors = BouquetsFile::read(context, set, directory).faults;
    set.addSection(Section::Tv, Section::Provider);
    loaded->tvErrors = UserBouquets::read(context, set, directory, Section::Tv).faults;
    set.addSection(Section::Radio, Section::Provider);
    loaded->radioErrors = UserBouquets::read(context, set, directory, Section::Radio).faults;
    return loaded;
}

// Writes the set's services (as they were) and bouquet files into a directory.
QMap<QString, QByteArray> save(const FileSet &set, const QString &from, const QString &to)
{
    QMap<QString, QByteArray> files;
    // A fixed time keeps both saves' bouquets file output the same for a given set.
    const QDateTime when(QDate(2008, 3, 5), QTime(14, 22, 1));
    // The services file is copied as read, so only the bouquet files are written from the set.
    if (const SetDirectory source(from); source.exists(set.info().servicesFileName))
        files.insert(set.info().servicesFileName, readFile(source.path(set.info().servicesFileName)));
    // Only version 2 sets have a bouquets file.
    if (set.info().version == 2)
        files.insert(QStringLiteral("bouquets"), BouquetsFile::write(set, when));
    // The one markers counter is passed to the writes of both sections in turn.
    int markers = 0;
    for (const Section section : {Section::Tv, Section::Radio}) {
        const QList<QByteArray> contents = UserBouquets::writeBouquets(set, section, markers);
        const QList<BouquetNode> &nodes = set.tree().section(section)->children;
        // Written contents line up with the section's bouquets by index. value(i) gives an empty
        // array if fewer contents than bouquets come back.
        for (qsizetype i = 0; i < nodes.size(); ++i)
            files.insert(nodes[i].data.fileName, contents.value(i));
        files.insert(section == Section::Tv ? set.info().tvIndexFileName : set.info().radioIndexFileName,
            UserBouquets::writeIndex(set, ProgramOptions(), section));
    }
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeFile(QDir(to).filePath(it.key()), it.value());
    return files;
}

// A failing ASSERT here returns only from this helper, and the test goes on to its next checks.
void expectSameBouquets(const FileSet &first, const FileSet &second, const std::string &where)
{
    for (const Section section : {Section::Provider, Section::Tv, Section::Radio}) {
        const QList<BouquetNode> &a = first.tree().section(section)->children;
        const QList<BouquetNode> &b = second.tree().section(section)->children;
        ASSERT_EQ(a.size(), b.size()) << where << " section " << sectionLetter(section);
        for (qsizetype i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].caption, b[i].caption) << where;
            EXPECT_EQ(a[i].data.fileName, b[i].data.fileName) << where;
            const std::vector<BouquetEntry> &rowsA = a[i].entries;
            const std::vector<BouquetEntry> &rowsB = b[i].entries;
            ASSERT_EQ(rowsA.size(), rowsB.size()) << where << " bouquet " << a[i].caption.toStdString();
            for (size_t r = 0; r < rowsA.size(); ++r) {
                const BouquetEntry &x = rowsA[r];
                const BouquetEntry &y = rowsB[r];
                EXPECT_EQ(x.kind, y.kind) << where;
                EXPECT_EQ(x.serviceKey(), y.serviceKey()) << where << " " << x.name.toStdString();
                EXPECT_EQ(x.name, y.name) << where;
                EXPECT_EQ(x.description(), y.description()) << where;
                EXPECT_EQ(x.serviceId, y.serviceId) << where;
            }
        }
    }
}

// The warning texts without their values, counted: what a real set trips over.
QString summary(const TestSet &t)
{
    QMap<QString, int> counts;
    // Removes parenthesized parts, quoted parts and everything from the first colon. For example,
    // "Warning TV Favourite (userbouquet.a.tv) without…" loses "(userbouquet.a.tv)", so lines that
    // differ only in file names count as one kind.
    static const QRegularExpression values(QStringLiteral("\\(.*\\)|\".*\"|:.*$"));
    for (const QString &line : t.logLines()) {
        // The "Warning --" data lines and the "Error /" lines are not counted as kinds of their
        // own.
        if (line.startsWith(QLatin1String("Warning --")) || line.startsWith(QLatin1String("Error /")))
            continue;
        counts[QString(line).replace(values, QString())]++;
    }
    QString text;
    // A QMap iterates in key order, so the summary lists warning kinds alphabetically.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        text += QStringLiteral("    %1 x %2\n").arg(it.value()).arg(it.key());
    return text;
}

} // namespace

TEST(BouquetsCorpus, ReadWriteReadKeepsEveryBouquet)
{
    const QStringList sets = corpusSets();
    if (sets.isEmpty())
        GTEST_SKIP() << "no corpus";
    for (const QString &directory : sets) {
        const std::string name = QFileInfo(directory).fileName().toStdString();
        const auto first = load(directory);
        std::cout << "[ corpus   ] " << name << ": bouquets " << first->providerErrors << ", TV " << first->tvErrors
                  << ", Radio " << first->radioErrors << " errors; " << first->t->set.entryCount(Section::Tv)
                  << " TV and " << first->t->set.entryCount(Section::Radio) << " Radio entries\n"
                  << summary(*first->t).toStdString();

        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        // The files of the first save are kept to compare with the second save at 531.
        const QMap<QString, QByteArray> written = save(first->t->set, directory, out.path());

        const auto second = load(out.path());
        // A set written by this code must load again with no faults in any section.
        EXPECT_EQ(second->providerErrors + second->tvErrors + second->radioErrors, 0)
            << name << "\n"
            << second->t->logLines().join(u'\n').toStdString();
        expectSameBouquets(first->t->set, second->t->set, name);

        QTemporaryDir again;
        ASSERT_TRUE(again.isValid());
        const QMap<QString, QByteArray> rewritten = save(second->t->set, out.path(), again.path());
        EXPECT_EQ(written.keys(), rewritten.keys()) << name;
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            EXPECT_EQ(withoutDateLines(it.value()), withoutDateLines(rewritten.value(it.key())))
                << name << " " << it.key().toStdString();
    }
}
