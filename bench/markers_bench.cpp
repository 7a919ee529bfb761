// Markers put by the program into the biggest bouquet of the generated set
// (10,000 entries) while the details list's model follows: wherever the
// satellite or the package changes, and the undo of it.

#include "fastest.h"
#include "loadedset.h"

#include "edit/markercommands.h"

#include <benchmark/benchmark.h>

using namespace kestrow;
using bench::LoadedSet;

namespace {

LoadedSet &loaded()
{
    static LoadedSet instance({});
    return instance;
}

// Arg 0: at change of satellite; 1: at change of package.
void BM_AutoMarkers(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const bool package = state.range(0) == 1;
    int markers = 0;
    for (auto _ : state) {
        markers = package ? MarkerCommands::insertAtPackageChanges(l.context, l.history)
                          : MarkerCommands::insertAtSatelliteChanges(l.context, l.history);
        benchmark::DoNotOptimize(l.details.rowCount());
        state.PauseTiming();
        l.history.undo();
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(l.set.shownEntries().size());
    state.counters["markers"] = markers;
    state.SetLabel(package ? "package" : "satellite");
}

void BM_UndoAutoMarkers(benchmark::State &state)
{
    LoadedSet &l = loaded();
    for (auto _ : state) {
        state.PauseTiming();
        (void)MarkerCommands::insertAtSatelliteChanges(l.context, l.history);
        state.ResumeTiming();
        l.history.undo();
        benchmark::DoNotOptimize(l.details.rowCount());
    }
}

} // namespace

BENCHMARK(BM_AutoMarkers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_UndoAutoMarkers)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
