#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"

#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/settings.h"
#include "support/setcomparer.h"
#include "support/testset.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

using namespace kestrow;
using namespace kestrow::test;

namespace {

// How many differences of one file a failure lists; the rest are counted.
constexpr int Shown = 20;

// A document with settings in memory, opened and saved as the window does.
struct Document : TestSet
{
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};

    Document() { set.options.AcceptServicesVersion4 = true; }

    bool open(const QString &directory, FileSetLoader::Errors *errors)
    {
        ui.queueDirectory(directory);
        return FileSetLoader::Open(set, settings, errors);
    }
    bool saveAs(const QString &directory)
    {
        ui.queueDirectory(directory);
        return FileSetSaver::SaveAs(set, settings);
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
        if (entry.Text == QStringLiteral("Files loaded with errors"))
            break;
        if (entry.Severity != QStringLiteral("Info"))
            lines.append(entry.Severity + QLatin1Char(' ') + entry.Text);
    }
    return lines;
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
