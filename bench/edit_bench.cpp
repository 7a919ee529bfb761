// Edits of the services through the document on a set of 100,000 services
// while the services list, sorted by name, and its item model follow them.

#include "generatedset.h"

#include "core/consoleui.h"
#include "core/fileset.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/servicesview.h"
#include "formats/filesetloader.h"
#include "mainwindow/servicesmodel.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace kestrow;

namespace {

struct LoadedSet
{
    ProgramLog log;
    Messages messages;
    ConsoleUi ui;
    FileSet set {log, messages, ui};
    ServicesView view {set};
    ServicesModel model {set, view};

    LoadedSet()
    {
        static QTemporaryDir dir;
        bench::writeGeneratedSet(dir.path());
        set.options.AcceptServicesVersion4 = true;
        set.SetSettingsType(3);
        (void)FileSetLoader::load(set, dir.path());
        view.sortByColumn(0, true);
    }

    // Every tenth service of the set: 10,000 spread over the whole list.
    [[nodiscard]] QList<ServiceId> everyTenth() const
    {
        QList<ServiceId> ids;
        for (int row = 0; row < set.services().size(); row += 10)
            ids.append(set.services().at(row).servAceNr);
        return ids;
    }
};

LoadedSet &loaded()
{
    static LoadedSet instance;
    return instance;
}

void BM_EditOneFlagSorted(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const ServiceId id = l.set.services().at(l.set.services().size() / 2).servAceNr;
    for (auto _ : state) {
        // The "hidden" flag on and off: a field that is no sort key.
        l.set.updateService(id, [](Service &service) { service.servFlags ^= 2; });
        benchmark::DoNotOptimize(l.view.rowCount());
    }
}

void BM_RemoveServicesSorted(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const QList<ServiceId> ids = l.everyTenth();
    for (auto _ : state) {
        RemovedServices removed = l.set.removeServices(ids);
        benchmark::DoNotOptimize(l.view.rowCount());
        state.PauseTiming();
        l.set.restoreServices(removed);
        state.ResumeTiming();
    }
    state.counters["services"] = static_cast<double>(ids.size());
}

void BM_RestoreServicesSorted(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const QList<ServiceId> ids = l.everyTenth();
    for (auto _ : state) {
        state.PauseTiming();
        const RemovedServices removed = l.set.removeServices(ids);
        state.ResumeTiming();
        l.set.restoreServices(removed);
        benchmark::DoNotOptimize(l.view.rowCount());
    }
    state.counters["services"] = static_cast<double>(ids.size());
}

void BM_InsertServicesSorted(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const QList<ServiceId> ids = l.everyTenth();
    for (auto _ : state) {
        state.PauseTiming();
        // Copies of 10,000 services with new ids: their names land all over the list.
        std::vector<Service> copies;
        copies.reserve(static_cast<size_t>(ids.size()));
        QList<ServiceId> added;
        for (const ServiceId id : ids) {
            Service copy = l.set.services().at(l.set.services().findAceNr(id));
            copy.servAceNr = l.set.LastAceNr + 1 + static_cast<qint32>(copies.size());
            added.append(copy.servAceNr);
            copies.push_back(std::move(copy));
        }
        state.ResumeTiming();
        l.set.insertServices(std::move(copies));
        benchmark::DoNotOptimize(l.view.rowCount());
        state.PauseTiming();
        (void)l.set.removeServices(added);
        state.ResumeTiming();
    }
    state.counters["services"] = static_cast<double>(ids.size());
}

// On a shared machine the fastest of several runs is the steadiest figure.
double fastest(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace

BENCHMARK(BM_EditOneFlagSorted)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_RemoveServicesSorted)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_RestoreServicesSorted)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_InsertServicesSorted)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
