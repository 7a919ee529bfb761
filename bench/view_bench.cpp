// What the window asks of the document on a set of 100,000 services:
// re-sorting the services list, changing its filter, showing a big bouquet,
// and the bouquet edits the commands are made of.

#include "fastest.h"
#include "loadeddocument.h"
#include "views/servicecolumns.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kestrow;
using bench::LoadedDocument;

namespace {

LoadedDocument &loaded()
{
    static LoadedDocument instance;
    return instance;
}

void BM_SortServicesByColumn(benchmark::State &state)
{
    LoadedDocument &l = loaded();
    const auto column = static_cast<ServiceColumn>(state.range(0));
    const ServiceColumn other = column == ServiceColumn::Name ? ServiceColumn::Package : ServiceColumn::Name;
    for (auto _ : state) {
        l.view.sortByColumn(column, true);
        benchmark::DoNotOptimize(l.view.rows().data());
        // The next round sorts from another order again.
        state.PauseTiming();
        l.view.sortByColumn(other, true);
        (void)l.view.rows();
        state.ResumeTiming();
    }
    state.SetLabel(ServiceColumns::caption(column).toStdString());
}

// What the list needs before its first paint after a new order: the rows of
// the first screen; the rest is finished from the event loop.
void BM_SortServicesFirstScreen(benchmark::State &state)
{
    LoadedDocument &l = loaded();
    const auto column = static_cast<ServiceColumn>(state.range(0));
    const ServiceColumn other = column == ServiceColumn::Name ? ServiceColumn::Package : ServiceColumn::Name;
    for (auto _ : state) {
        l.view.sortByColumn(column, true);
        for (int row = 0; row < 50; ++row)
            benchmark::DoNotOptimize(l.view.serviceAt(row));
        state.PauseTiming();
        l.view.finishOrder();
        l.view.sortByColumn(other, true);
        l.view.finishOrder();
        state.ResumeTiming();
    }
    state.SetLabel(ServiceColumns::caption(column).toStdString());
}

void BM_FilterServices(benchmark::State &state)
{
    LoadedDocument &l = loaded();
    l.view.sortByColumn(ServiceColumn::Name, true);
    const QString satellite = l.view.satelliteNames().value(3);
    int round = 0;
    for (auto _ : state) {
        switch (round++ % 3) {
        case 0: l.view.setFilter(ServiceTypeFilter::Radio, QString(), QString()); break;
        case 1: l.view.setFilter(ServiceTypeFilter::All, satellite, QString()); break;
        default: l.view.setFilter(ServiceTypeFilter::All, QString(), QStringLiteral("sky")); break;
        }
        benchmark::DoNotOptimize(l.view.rowCount());
    }
    l.view.setFilter(ServiceTypeFilter::All, QString(), QString());
}

void BM_ShowBigBouquet(benchmark::State &state)
{
    LoadedDocument &l = loaded();
    const BouquetSection &tv = *l.set.tree().section(Section::Tv);
    const BouquetId big = tv.children.at(0).id;
    const BouquetId other = tv.children.at(1).id;
    for (auto _ : state) {
        // A user bouquet is shown as it is: no copy, no sort.
        l.set.showBouquet(big);
        benchmark::DoNotOptimize(l.set.shownEntries().size());
        state.PauseTiming();
        l.set.showBouquet(other);
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(l.set.bouquet(big)->entries.size());
}

// 10,000 entries of services, as a drop of that many services makes them.
std::vector<BouquetEntry> serviceEntries(const FileSet &set)
{
    std::vector<BouquetEntry> entries;
    for (int row = 0; row < set.services().size() && entries.size() < 10000; row += 7)
        entries.push_back(BouquetEntry::forService(set.services().at(row)));
    return entries;
}

// Inserting 10,000 entries into the middle of the biggest bouquet (with the
// duplicate check against it) and taking them out again by id.
void BM_InsertAndRemoveEntries(benchmark::State &state)
{
    LoadedDocument &l = loaded();
    const BouquetId big = l.biggestBouquet();
    l.set.showBouquet(big);
    const std::vector<BouquetEntry> entries = serviceEntries(l.set);
    for (auto _ : state) {
        const QSet<ServiceKey> present = l.set.serviceKeys(big);
        std::vector<BouquetEntry> fresh;
        for (const BouquetEntry &entry : entries) {
            if (!present.contains(entry.serviceKey()))
                fresh.push_back(entry);
        }
        const int middle = static_cast<int>(l.set.bouquet(big)->entries.size() / 2);
        const std::vector<EntryId> ids = l.set.insertEntries(big, middle, std::move(fresh));
        benchmark::DoNotOptimize(l.set.removeEntries(big, ids).entries.size());
    }
    state.counters["entries"] = static_cast<double>(l.set.bouquet(big)->entries.size());
}

// Taking every third entry of the biggest bouquet out (rows all over the
// list) and putting them back, as a delete and its undo do.
void BM_RemoveAndRestoreScatteredEntries(benchmark::State &state)
{
    LoadedDocument &l = loaded();
    const BouquetId big = l.biggestBouquet();
    l.set.showBouquet(big);
    std::vector<EntryId> ids;
    const std::vector<BouquetEntry> &entries = l.set.bouquet(big)->entries;
    for (size_t i = 0; i < entries.size(); i += 3)
        ids.push_back(entries[i].id);
    for (auto _ : state) {
        const RemovedEntries removed = l.set.removeEntries(big, ids);
        l.set.restoreEntries(removed);
    }
    state.counters["entries"] = static_cast<double>(ids.size());
}

} // namespace

BENCHMARK(BM_SortServicesByColumn)
    ->DenseRange(0, ServiceColumns::Count - 1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_SortServicesFirstScreen)
    ->Arg(0)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_FilterServices)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_ShowBigBouquet)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_InsertAndRemoveEntries)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_RemoveAndRestoreScatteredEntries)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
