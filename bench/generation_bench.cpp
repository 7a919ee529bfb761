// Bouquet generation and renumbering on a set of 100,000 services while the
// services list (sorted by name), the details list, the bouquet tree and
// their item models follow them.

#include "fastest.h"
#include "loadedset.h"

#include "edit/bouquetgeneration.h"
#include "edit/servicenumbering.h"

#include <benchmark/benchmark.h>

using namespace kestrow;
using bench::LoadedSet;

namespace {

LoadedSet &loaded()
{
    static LoadedSet instance(LoadedSet::ServicesList | LoadedSet::BouquetTree);
    return instance;
}

// Every service of the list into the bouquet of its package: 100,000
// entries in a few new user bouquets (the set is an Enigma 2 set, which
// has no provider bouquets).
void BM_GenerateBouquetsPerPackage(benchmark::State &state)
{
    LoadedSet &l = loaded();
    int added = 0;
    for (auto _ : state) {
        added = BouquetGeneration::bouquetPerPackage(l.context, l.history, l.view.servicesInOrder(true));
        benchmark::DoNotOptimize(l.tree->rowCount());
        state.PauseTiming();
        l.history.undo();
        state.ResumeTiming();
    }
    state.counters["entries"] = added;
}

// All services numbered anew in the list's order.
void BM_RenumberServices(benchmark::State &state)
{
    LoadedSet &l = loaded();
    int changed = 0;
    for (auto _ : state) {
        changed = ServiceNumbering::renumberServices(l.context, l.history, l.view.servicesInOrder(false));
        benchmark::DoNotOptimize(l.view.rowCount());
        state.PauseTiming();
        l.history.undo();
        state.ResumeTiming();
    }
    state.counters["services"] = changed;
}

} // namespace

BENCHMARK(BM_GenerateBouquetsPerPackage)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_RenumberServices)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
