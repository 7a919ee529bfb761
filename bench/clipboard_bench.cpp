// Cut, copy and paste on a set of 100,000 services while the services list
// (sorted by name), the details list and their item models follow: pasting
// 10,000 services into the bouquet on show and into the services list, and
// the clipboard formats they travel in.

#include "loadedset.h"

#include "edit/clipblock.h"
#include "edit/cliparchive.h"
#include "edit/clipboardcommands.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kestrow;
using bench::LoadedSet;

namespace {

LoadedSet &loaded()
{
    static LoadedSet instance(LoadedSet::ServicesList);
    return instance;
}

// A copy of every tenth service, as another set would give it: 10,000
// services this set does not have, spread over the list by name.
std::vector<ClipItem> otherServices(const LoadedSet &l)
{
    std::vector<ClipItem> items = *ClipboardCommands::servicesItems(l.context, l.set, l.everyTenthService());
    for (ClipItem &item : items) {
        item.service->tsid ^= 0x5A5A;
        item.entry.tsid = item.service->tsid;
    }
    return items;
}

void BM_PasteServices(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const std::vector<ClipItem> items = otherServices(l);
    for (auto _ : state) {
        // Into the middle of the bouquet on show: each service is added to the set as well.
        benchmark::DoNotOptimize(ClipboardCommands::pasteEntries(l.context, l.history, items, 5000).size());
        state.PauseTiming();
        l.history.undo();
        state.ResumeTiming();
    }
    state.counters["services"] = static_cast<double>(items.size());
}

void BM_PasteServicesIntoServicesList(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const std::vector<ClipItem> items = otherServices(l);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClipboardCommands::pasteServices(l.context, l.history, items).size());
        state.PauseTiming();
        l.history.undo();
        state.ResumeTiming();
    }
    state.counters["services"] = static_cast<double>(items.size());
}

void BM_ClipboardFormats(benchmark::State &state)
{
    const std::vector<ClipItem> items = otherServices(loaded());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClipBlock::decode(ClipBlock::encode(items)).size());
        benchmark::DoNotOptimize(ClipArchive::decode(ClipArchive::encode(items))->size());
    }
    state.counters["services"] = static_cast<double>(items.size());
}

} // namespace

BENCHMARK(BM_PasteServices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteServicesIntoServicesList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipboardFormats)->Unit(benchmark::kMillisecond);
