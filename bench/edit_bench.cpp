// Edits through the document on a set of 100,000 services while the
// services list (sorted by name), the details list and their item models
// follow them: single service edits, and the user's commands with their
// undo and redo.

#include "fastest.h"
#include "loadedset.h"

#include "edit/dropcommands.h"
#include "edit/servicedeletion.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <vector>

using namespace kestrow;
using bench::LoadedSet;

namespace {

// A function-local static, so the set of 100,000 services is built on the first call and shared by
// every benchmark in this program; each benchmark must therefore leave it as it found it, which is
// why the loops below undo or restore their edits.
LoadedSet &loaded()
{
    static LoadedSet instance(LoadedSet::ServicesList);
    return instance;
}

// `count` services, spread over the list, that the bouquet on show does
// not hold yet: a drop of them asks nothing.
QList<ServiceId> notInBouquet(const LoadedSet &l, int count)
{
    // Keys of the services the biggest bouquet already holds; candidates with these keys are
    // skipped.
    const QSet<ServiceKey> present = l.set.serviceKeys(l.biggestBouquet());
    QList<ServiceId> ids;
    // With 100,000 services and count 10,000 the step is 100000 / 20000 = 5, so up to 20,000 rows
    // are tried and half of them may be in the bouquet without the count falling short; max keeps
    // the step at 1 once count exceeds half the list.
    const int step = std::max(1, l.set.services().size() / (2 * count));
    // The loop stops at the end of the list or once count ids are found, so fewer than count come
    // back if the bouquet holds too many of the tried rows.
    for (int row = 0; row < l.set.services().size() && ids.size() < count; row += step) {
        const Service &service = l.set.services().at(row);
        if (!present.contains(service.key()))
            ids.append(service.id);
    }
    return ids;
}

void BM_EditOneFlagSorted(benchmark::State &state)
{
    LoadedSet &l = loaded();
    // The id is taken once; flipping a flag that is no sort key leaves the service on the same
    // row.
    const ServiceId id = l.set.services().at(l.set.services().size() / 2).id;
    for (auto _ : state) {
        // The "hidden" flag on and off: a field that is no sort key.
        l.set.updateService(id, [](Service &service) { service.flags ^= 2; });
        // DoNotOptimize makes sure the view's row count is really read after each edit.
        benchmark::DoNotOptimize(l.view.rowCount());
    }
}

void BM_RemoveServicesSorted(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const QList<ServiceId> ids = l.everyTenthService();
    // Only the removal is timed; the restore runs with the clock stopped, so every pass starts
    // from the full set.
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
    const QList<ServiceId> ids = l.everyTenthService();
    for (auto _ : state) {
        // Here the removal is untimed and only the restore is measured.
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
    const QList<ServiceId> ids = l.everyTenthService();
    for (auto _ : state) {
        state.PauseTiming();
        // Copies of 10,000 services with new ids: their names land all over the list.
        std::vector<Service> copies;
        copies.reserve(static_cast<size_t>(ids.size()));
        QList<ServiceId> added;
        for (const ServiceId id : ids) {
            Service copy = l.set.services().at(l.set.services().findId(id));
            // Ids follow the last one in the set, with copies.size() counting up as each copy is
            // pushed: if the last id is 100,000, the copies get 100,001 to 110,000, all distinct.
            copy.id = ServiceId(l.set.lastServiceId().value() + 1 + static_cast<qint32>(copies.size()));
            added.append(copy.id);
            copies.push_back(std::move(copy));
        }
        state.ResumeTiming();
        // The copies are moved into the set; added keeps their ids so they can be taken out again
        // with the clock stopped.
        l.set.insertServices(std::move(copies));
        benchmark::DoNotOptimize(l.view.rowCount());
        state.PauseTiming();
        (void)l.set.removeServices(added);
        state.ResumeTiming();
    }
    state.counters["services"] = static_cast<double>(ids.size());
}

void BM_DropServices(benchmark::State &state)
{
    LoadedSet &l = loaded();
    // The ids are picked once; each pass undoes its drop, so the same services stay absent from
    // the bouquet for the next pass.
    const QList<ServiceId> ids = notInBouquet(l, 10000);
    for (auto _ : state) {
        // Into the middle of the bouquet on show, with the duplicate check.
        benchmark::DoNotOptimize(DropCommands::servicesOntoDetails(l.context, l.history, ids, 5000).size());
        state.PauseTiming();
        l.history.undo();
        state.ResumeTiming();
    }
    state.counters["services"] = static_cast<double>(ids.size());
}

void BM_UndoDropServices(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const QList<ServiceId> ids = notInBouquet(l, 10000);
    for (auto _ : state) {
        state.PauseTiming();
        (void)DropCommands::servicesOntoDetails(l.context, l.history, ids, 5000);
        state.ResumeTiming();
        // Only the undo of the drop made with the clock stopped is timed.
        l.history.undo();
        benchmark::DoNotOptimize(l.details.rowCount());
    }
}

void BM_RedoDropServices(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const QList<ServiceId> ids = notInBouquet(l, 10000);
    (void)DropCommands::servicesOntoDetails(l.context, l.history, ids, 5000);
    l.history.undo();
    for (auto _ : state) {
        l.history.redo();
        benchmark::DoNotOptimize(l.details.rowCount());
        state.PauseTiming();
        l.history.undo();
        state.ResumeTiming();
    }
}

// 10,000 services spread over the list, with their entries in every bouquet.
void BM_DeleteServices(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const QList<ServiceId> ids = l.everyTenthService();
    for (auto _ : state) {
        // The result is handed to DoNotOptimize; the undo outside the timing puts the 10,000
        // services and their entries back.
        benchmark::DoNotOptimize(ServiceDeletion::deleteServices(l.context, l.history, ids, {false, false}));
        state.PauseTiming();
        l.history.undo();
        state.ResumeTiming();
    }
    state.counters["services"] = static_cast<double>(ids.size());
}

void BM_UndoDeleteServices(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const QList<ServiceId> ids = l.everyTenthService();
    for (auto _ : state) {
        state.PauseTiming();
        (void)ServiceDeletion::deleteServices(l.context, l.history, ids, {false, false});
        state.ResumeTiming();
        l.history.undo();
        benchmark::DoNotOptimize(l.view.rowCount());
    }
}

void BM_RedoDeleteServices(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const QList<ServiceId> ids = l.everyTenthService();
    (void)ServiceDeletion::deleteServices(l.context, l.history, ids, {false, false});
    l.history.undo();
    for (auto _ : state) {
        l.history.redo();
        benchmark::DoNotOptimize(l.view.rowCount());
        state.PauseTiming();
        l.history.undo();
        state.ResumeTiming();
    }
}

// The heap a history of 100 commands of 1,000 services each holds beyond
// the document: drops (into 100 bouquets) keep a copy of the entries they
// made, deletions the services and entries they took out of the document.
void BM_HistoryOf100Commands(benchmark::State &state)
{
    LoadedSet &l = loaded();
    // Argument 0 measures drops and 1 deletions, as registered with Arg(0) and Arg(1) at the end
    // of the file.
    const bool deleting = state.range(0) == 1;
    QList<ServiceId> all;
    for (const Service &service : l.set.services())
        all.append(service.id);
    const QList<BouquetNode> &bouquets = l.set.tree().section(Section::Tv)->children;
    // Nothing is asked: a drop that meets a service already there takes it again.
    l.context.changeOptions([&](ProgramOptions &options) { options.allowDuplicates = true; });
    double heapMB = 0;
    for (auto _ : state) {
        // The history is emptied before the heap is read, so the figure counts only what the 100
        // commands keep.
        l.history.clear();
        // uordblks is the number of heap bytes glibc reports as in use.
        const size_t before = mallinfo2().uordblks;
        for (int command = 0; command < 100; ++command) {
            // Command k takes ids k*1000 to k*1000+999 in list order, so no two commands touch the
            // same service.
            const QList<ServiceId> thousand = all.mid(static_cast<qsizetype>(command) * 1000, 1000);
            if (deleting)
                (void)ServiceDeletion::deleteServices(l.context, l.history, thousand, {false, false});
            else
                (void)DropCommands::servicesOntoBouquet(l.context, l.history, thousand, bouquets.at(command + 1).id);
        }
        // Bytes become MiB: for example 52,428,800 bytes give 50.0.
        heapMB = static_cast<double>(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
        state.PauseTiming();
        // Every command is undone so the shared set is back to its earlier content before the next
        // pass or benchmark.
        while (l.history.canUndo())
            l.history.undo();
        l.history.clear();
        state.ResumeTiming();
    }
    // The option goes back off so later benchmarks on the shared set drop with the duplicate
    // check.
    l.context.changeOptions([&](ProgramOptions &options) { options.allowDuplicates = false; });
    state.counters["heapMB"] = heapMB;
    state.SetLabel(deleting ? "deletions" : "drops");
}

} // namespace

// ComputeStatistics adds a statistic named min to the report, computed by bench::fastest over the
// repetitions' results.
BENCHMARK(BM_EditOneFlagSorted)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_RemoveServicesSorted)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_RestoreServicesSorted)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_InsertServicesSorted)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_DropServices)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_UndoDropServices)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_RedoDropServices)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_DeleteServices)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_UndoDeleteServices)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_RedoDeleteServices)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
// One iteration per argument: a pass builds and unwinds 100 commands, and heapMB is taken from
// that single pass.
BENCHMARK(BM_HistoryOf100Commands)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
