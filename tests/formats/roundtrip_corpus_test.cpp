#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"

#include "core/settings.h"
#include "support/setcomparer.h"
#include "support/openedset.h"
#include "support/testset.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace kestrow;
using namespace kestrow::test;

namespace {

// How many differences of one file a failure lists; the rest are counted.
constexpr int Shown = 20;

// An opened set that takes services files of version 4, as the window does by default.
struct Document : OpenedSet
{
    Document()
    {
        context.changeOptions([](ProgramOptions &options) { options.acceptServicesVersion4 = true; });
    }
};

// The corpus sets; without a corpus one empty name, whose test skips.
std::vector<std::string> setsToCompare()
{
    std::vector<std::string> sets;
    for (const QString &set : corpusSets())
        sets.push_back(set.toStdString());
    if (sets.empty())
        sets.emplace_back();
    return sets;
}

std::string testName(const testing::TestParamInfo<std::string> &info)
{
    QString name
        = info.param.empty() ? QStringLiteral("NoCorpus") : QFileInfo(QString::fromStdString(info.param)).fileName();
    for (QChar &c : name) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    }
    return name.toStdString();
}

// What the open logged as warnings and errors before its summary: the
// rejected lines and why they were rejected.
QStringList openWarnings(const TestSet &doc)
{
    QStringList lines;
    for (const LogEntry &entry : doc.log.entries()) {
        if (entry.text == QStringLiteral("Files loaded with errors"))
            break;
        if (entry.severity != LogSeverity::Info)
            lines.append(severityText(entry.severity) + QLatin1Char(' ') + entry.text);
    }
    return lines;
}

// What a save of each corpus set wrote when its bytes were last checked by
// hand: a hash over every file (name and content, the "Edited with" line of
// the time left out). Work on the readers and writers must not change them.
// (The khaledali65 set's hash changed once, when Save as began to take its
// whitelist_streamrelay along: every other file kept its bytes. The
// myhobby2 set's changed when bouquet files began to keep the lines the
// program has no meaning for: its one blank line is written back. The
// hashes of the sets with files in LF changed when every file began to be
// written back with the line ends it was read with: nothing else changed.)
const std::map<QString, QByteArray> SavedBytes = {
    {QStringLiteral("e1-djgueto-listadecanales"), "bfbec5c719b5a486c2c284e322f6aa4b6345d19205287c20ca9095baa589db71"},
    {QStringLiteral("e2-carlo0815-opennfr-settings"),
        "d1a989bb8a15bb8c8af4324d115d63d998646ca7b931a6fdfb22d7c062e9fb96"},
    {QStringLiteral("e2-ciefp-1sat-19e-krkadoni"), "ca5dfd1ee4e88a85eadf1b3587d469032ba5311f14670e6cd39815c935a45c59"},
    {QStringLiteral("e2-horsti58-enigma2-settings"),
        "73f73d9561f69da8e5afd4598b9fbe8531b883ecef27e62e7a69755a2b9f2b9d"},
    {QStringLiteral("e2-khaledali65-channels"), "7d48b1b239fae9890fb61096495fae85db17849b6e10488a9caa620688949c4c"},
    {QStringLiteral("e2-kmy78-vhannibal-13-19-dreamset"),
        "9597655f8ed76ff450af1e8ff6f623c93e6c0e0037580af5316b278d469dd08f"},
    {QStringLiteral("e2-mcron-unitymedia-dreamset"),
        "aabf5b988fc7d1086e828c19b032a11f654a7170464ce9ae55b61c17ba04c4be"},
    {QStringLiteral("e2-myhobby2-settings"), "9c888cdeff2a78035c14744ee927e6834f420e767d803b8f7d0a7a77f21c1da3"},
};

QByteArray savedBytesHash(const QString &directory)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QDir dir(directory);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArrayList lines = file.readAll().split('\n');
        lines.removeIf([](const QByteArray &line) { return line.contains("Edited with"); });
        hash.addData(name.toUtf8() + '\0' + lines.join('\n') + '\0');
    }
    return hash.result().toHex();
}

class RoundTrip : public testing::TestWithParam<std::string>
{
};

} // namespace

// Opening a real set and saving it at once gives back the same set: the
// saved files say what the original files said (SetComparer lists what may
// differ). A line the open rejects is lost too; it is flagged like any loss.
TEST_P(RoundTrip, SavedSetSaysWhatTheOriginalSaid)
{
    const QString source = QString::fromStdString(GetParam());
    if (source.isEmpty())
        GTEST_SKIP() << "no corpus";
    Document doc;
    FileSetLoader::Errors errors;
    if (!doc.open(source, &errors)) {
        const QDir dir(source);
        if (!dir.exists(QStringLiteral("lamedb")) && !dir.exists(QStringLiteral("services")))
            GTEST_SKIP() << "a set without a services database cannot be opened";
        FAIL() << "the set did not open";
    }
    if (errors.any()) {
        const QStringList warnings = openWarnings(doc);
        std::cout << "The open rejected lines: services file " << errors.services << ", bouquets file "
                  << errors.bouquets << ", TV " << errors.tv << ", Radio " << errors.radio << "\n  "
                  << warnings.mid(0, Shown).join(QStringLiteral("\n  ")).toStdString() << '\n';
        if (warnings.size() > Shown)
            std::cout << "  ... and " << warnings.size() - Shown << " more log lines\n";
    }

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    ASSERT_TRUE(doc.saveAs(out.path()));
    const auto known = SavedBytes.find(QFileInfo(source).fileName());
    if (known != SavedBytes.end()) {
        EXPECT_EQ(savedBytesHash(out.path()), known->second) << "the save writes other bytes than before";
    }
    const SetComparer comparer(source, out.path());
    if (comparer.differences().isEmpty())
        return;
    QStringList kinds;
    const QMap<QString, int> counts = comparer.kinds();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        kinds.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
    ADD_FAILURE() << comparer.differences().size()
                  << " difference(s) after open and save: " << kinds.join(QStringLiteral(", ")).toStdString();
    for (const QString &file : comparer.report(Shown))
        ADD_FAILURE() << file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Corpus, RoundTrip, testing::ValuesIn(setsToCompare()), testName);
