// Reading and writing the services database, and opening and saving whole
// sets: a generated set of 100,000 services and the largest real set.

#include "fastest.h"
#include "generatedset.h"

#include "core/consoleui.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/settings.h"
#include "edit/edithistory.h"
#include "exchange/listexport.h"
#include "exchange/listimport.h"
#include "exchange/satcodxexport.h"
#include "exchange/satcodximport.h"
#include "exchange/satcodxreader.h"
#include "exchange/satcodxtranslationtable.h"
#include "exchange/setcomparison.h"
#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"
#include "formats/newfileset.h"
#include "formats/servicesfile.h"
#include "formats/setdirectory.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

#include <memory>

using namespace kestrow;

namespace {

struct Document
{
    ProgramLog log;
    Messages messages;
    ConsoleUi ui;
    Context context {log, messages, ui};
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    FileSet set;

    Document()
    {
        context.changeOptions([](ProgramOptions &options) { options.acceptServicesVersion4 = true; });
    }
};

QString generatedDir()
{
    static QTemporaryDir dir;
    static const bool written = [] {
        bench::writeGeneratedSet(dir.path());
        return true;
    }();
    Q_UNUSED(written)
    return dir.path();
}

QString largestCorpusSet()
{
    return QDir(QStringLiteral(KESTROW_CORPUS_DIR)).filePath(QStringLiteral("e2-khaledali65-channels"));
}

QString setDir(int which)
{
    return which == 0 ? generatedDir() : largestCorpusSet();
}

void setLabel(benchmark::State &state, int which)
{
    state.SetLabel(which == 0 ? "generated 100,000 services" : "e2-khaledali65-channels");
}

void BM_ReadServices(benchmark::State &state)
{
    const int which = static_cast<int>(state.range(0));
    const QByteArray data = SetDirectory(setDir(which)).read(QStringLiteral("lamedb")).value_or(QByteArray());
    for (auto _ : state) {
        auto doc = std::make_unique<Document>();
        benchmark::DoNotOptimize(ServicesFile::readData(doc->context, doc->set, data, QStringLiteral("lamedb")));
        // Freeing the tables is not part of reading.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * data.size());
    state.counters["peak_MB"] = bench::peakMemoryMB();
    setLabel(state, which);
}

void BM_WriteServices(benchmark::State &state)
{
    const int which = static_cast<int>(state.range(0));
    const QByteArray data = SetDirectory(setDir(which)).read(QStringLiteral("lamedb")).value_or(QByteArray());
    Document doc;
    (void)ServicesFile::readData(doc.context, doc.set, data, QStringLiteral("lamedb"));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray out = ServicesFile::write(doc.set, QDateTime::currentDateTime());
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
    setLabel(state, which);
}

void BM_OpenSet(benchmark::State &state)
{
    const int which = static_cast<int>(state.range(0));
    const QString dir = setDir(which);
    for (auto _ : state) {
        auto doc = std::make_unique<Document>();
        doc->set.setVersion(3);
        benchmark::DoNotOptimize(FileSetLoader::load(doc->context, doc->set, dir));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = bench::peakMemoryMB();
    setLabel(state, which);
}

void saveSet(benchmark::State &state, int which, bool withLamedb5)
{
    Document doc;
    doc.set.setVersion(3);
    (void)FileSetLoader::load(doc.context, doc.set, setDir(which));
    // As if the set had come with a `lamedb5`: the saver writes one beside `lamedb`.
    if (withLamedb5)
        doc.set.changeInfo([&](SetInfo &info) { info.hasLamedb5 = true; });
    QTemporaryDir target;
    doc.set.changeInfo([&](SetInfo &info) { info.directory = target.path(); });
    for (auto _ : state)
        benchmark::DoNotOptimize(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    state.counters["peak_MB"] = bench::peakMemoryMB();
    setLabel(state, which);
}

// Saves the set as it is: the generated set has no `lamedb5`, the corpus set has one.
void BM_SaveSet(benchmark::State &state)
{
    saveSet(state, static_cast<int>(state.range(0)), false);
}

// The generated set saved with a `lamedb5`; beside BM_SaveSet/0 it gives
// what that file costs a save.
void BM_SaveSetWithLamedb5(benchmark::State &state)
{
    saveSet(state, static_cast<int>(state.range(0)), true);
}

// A SatcoDX file of the generated set's 100,000 services, read against the
// same set (every record is a known service).
void BM_ReadSatcoDX(benchmark::State &state)
{
    Document doc;
    doc.set.setVersion(3);
    (void)FileSetLoader::load(doc.context, doc.set, generatedDir());
    int errors = 0;
    const QByteArray data = SatcoDXExport::content(doc.context, doc.set, errors);
    const SatcoDXTranslationTable table;
    SatcoDXCounts counts;
    for (auto _ : state) {
        auto entries = std::make_unique<std::vector<SatcoDXEntry>>();
        SatcoDXReader reader(doc.context, table, doc.set, *entries);
        reader.readData(data);
        counts = reader.counts();
        state.PauseTiming();
        entries.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = counts.records;
    state.counters["skipped"] = counts.skipped;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * data.size());
}

// 100,000 SatcoDX entries of services the generated set does not have, in
// 50 packages, each given a bouquet.
std::vector<SatcoDXEntry> newSatcoDXEntries()
{
    std::vector<SatcoDXEntry> entries(100000);
    for (size_t i = 0; i < entries.size(); ++i) {
        SatcoDXEntry &entry = entries[i];
        entry.sid = static_cast<qint32>(i % 60000) + 1;
        entry.tsid = static_cast<qint32>(i / 60000) + 1;
        entry.onid = 0x7ABC;
        // A namespace of 1.9° west, which the generated set does not use.
        entry.positionCode = 3581;
        entry.dvbNamespace = 0x0DFD0000;
        entry.frequency = 10700000 + static_cast<qint32>(i % 1000) * 1000;
        entry.symbolRate = 27500000;
        entry.polarisation = 1;
        entry.fec = 3;
        entry.typeLetter = i % 5 == 0 ? 'R' : 'T';
        entry.name = QStringLiteral("Neu %1").arg(i);
        entry.package = QStringLiteral("Paket %1").arg(i % 50);
        entry.satelliteName = QStringLiteral("Test West");
        entry.sequence = static_cast<int>(i) + 1;
    }
    return entries;
}

// Those entries checked and brought into the generated set as one edit;
// with `undo` the time that edit's undo takes.
void importSatcoDX(benchmark::State &state, bool undo)
{
    const std::vector<SatcoDXEntry> entries = newSatcoDXEntries();
    SatcoDXImport::Options options;
    options.bouquets = true;
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<Document>();
        doc->set.setVersion(3);
        (void)FileSetLoader::load(doc->context, doc->set, generatedDir());
        auto *history = new EditHistory(doc->set);
        if (!undo)
            state.ResumeTiming();
        added = SatcoDXImport::process(doc->context, *history, entries, options);
        if (undo) {
            state.ResumeTiming();
            history->undo();
        }
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["added"] = added;
}

void BM_ImportSatcoDX(benchmark::State &state)
{
    importSatcoDX(state, false);
}

void BM_UndoImportSatcoDX(benchmark::State &state)
{
    importSatcoDX(state, true);
}

void BM_ExportSatcoDX(benchmark::State &state)
{
    Document doc;
    doc.set.setVersion(3);
    (void)FileSetLoader::load(doc.context, doc.set, generatedDir());
    int errors = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SatcoDXExport::content(doc.context, doc.set, errors));
    state.counters["errors"] = errors;
}

// The services list of the generated set's 100,000 services, written to a file.
void BM_ExportServicesList(benchmark::State &state)
{
    Document doc;
    doc.set.setVersion(3);
    (void)FileSetLoader::load(doc.context, doc.set, generatedDir());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("services.txt"));
    for (auto _ : state)
        benchmark::DoNotOptimize(ListExport::writeServices(doc.context, doc.set, path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * QFileInfo(path).size());
}

// That list read from its file's text and imported as one edit: into an
// empty new set (every service added, /0) or into the set it came from
// (every service written again, /1).
void BM_ImportServicesList(benchmark::State &state)
{
    const bool intoNewSet = state.range(0) == 0;
    QByteArray text;
    {
        Document doc;
        doc.set.setVersion(3);
        (void)FileSetLoader::load(doc.context, doc.set, generatedDir());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("services.txt"));
        (void)ListExport::writeServices(doc.context, doc.set, path);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text = file.readAll();
    }
    ListImport::Counts counts;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<Document>();
        doc->set.setVersion(3);
        if (intoNewSet)
            NewFileSet::make(doc->set, QStringLiteral("/nonexistent"));
        else
            (void)FileSetLoader::load(doc->context, doc->set, generatedDir());
        auto *history = new EditHistory(doc->set);
        state.ResumeTiming();
        const auto list = ListImport::parse(text);
        if (list)
            counts = list->apply(doc->context, *history, QStringLiteral("services.txt"));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["added"] = counts.added;
    state.counters["modified"] = counts.modified;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
    state.SetLabel(intoNewSet ? "into a new set" : "into the same set");
}

// The generated set's services compared with a newer copy of them in which
// every 20th service is renamed, every 50th has another SID (an Add and a
// Delete each) and every 70th is gone.
void BM_CompareSets(benchmark::State &state)
{
    const QByteArray data = SetDirectory(generatedDir()).read(QStringLiteral("lamedb")).value_or(QByteArray());
    QList<QByteArray> lines = data.split('\n');
    const qsizetype start = lines.indexOf("services") + 1;
    QList<QByteArray> changed = lines.mid(0, start);
    for (qsizetype i = start, block = 0; i + 2 < lines.size() && lines.at(i) != "end"; i += 3, ++block) {
        if (block % 70 == 0)
            continue;
        QByteArray key = lines.at(i);
        QByteArray name = lines.at(i + 1);
        if (block % 50 == 0)
            key.replace(0, 4, "ffff");
        if (block % 20 == 0)
            name += " HD";
        changed << key << name << lines.at(i + 2);
    }
    changed << "end";
    Document loaded;
    Document other;
    (void)ServicesFile::readData(loaded.context, loaded.set, data, QStringLiteral("lamedb"));
    (void)ServicesFile::readData(other.context, other.set, changed.join('\n'), QStringLiteral("lamedb"));
    size_t differences = 0;
    for (auto _ : state) {
        const std::vector<SetComparison::Difference> found = SetComparison::compare(loaded.set, other.set);
        differences = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["services"] = static_cast<double>(loaded.set.services().size());
    state.counters["differences"] = static_cast<double>(differences);
}

} // namespace

BENCHMARK(BM_ReadServices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_WriteServices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_OpenSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_SaveSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_SaveSetWithLamedb5)->Arg(0)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_ReadSatcoDX)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
// Each run loads the generated set first, which takes longer than what is timed.
BENCHMARK(BM_ImportSatcoDX)->Unit(benchmark::kMillisecond)->Iterations(5)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_UndoImportSatcoDX)->Unit(benchmark::kMillisecond)->Iterations(5)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_ExportSatcoDX)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_ExportServicesList)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_ImportServicesList)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_CompareSets)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // "--write-generated-set DIR" only writes the generated set, for
    // measuring other programs (kestrow-cli, the window) on it.
    if (argc == 3 && QByteArrayView(argv[1]) == "--write-generated-set") {
        bench::writeGeneratedSet(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
