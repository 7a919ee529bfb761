// Bouquet generation and renumbering on a set of 100,000 services while the
// services list (sorted by name), the details list, the bouquet tree and
// their item models follow them.

#include "generatedset.h"

#include "core/consoleui.h"
#include "core/fileset.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/servicesview.h"
#include "edit/bouquetgeneration.h"
#include "edit/edithistory.h"
#include "edit/servicenumbering.h"
#include "formats/filesetloader.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/detailsmodel.h"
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
    DetailsModel details {set};
    BouquetTreeModel tree {set};
    EditHistory &history = *new EditHistory(set);

    LoadedSet()
    {
        static QTemporaryDir dir;
        bench::writeGeneratedSet(dir.path());
        set.options.AcceptServicesVersion4 = true;
        // Commands run as the user's would, without the boxes that report them.
        set.options.ShowResultMessages = false;
        set.SetSettingsType(3);
        (void)FileSetLoader::load(set, dir.path());
        view.sortByColumn(0, true);
        set.showBouquet({Section::Tv, set.tree().section('T')->children.at(0).data.SetNr});
    }
};

LoadedSet &loaded()
{
    static LoadedSet instance;
    return instance;
}

// Every service of the list into the bouquet of its package: 100,000
// entries in a few new provider bouquets.
void BM_GenerateBouquetsPerPackage(benchmark::State &state)
{
    LoadedSet &l = loaded();
    int added = 0;
    for (auto _ : state) {
        added = BouquetGeneration::bouquetPerPackage(l.history, l.view.servicesInOrder(true));
        benchmark::DoNotOptimize(l.tree.rowCount());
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
        changed = ServiceNumbering::renumberServices(l.history, l.view.servicesInOrder(false));
        benchmark::DoNotOptimize(l.view.rowCount());
        state.PauseTiming();
        l.history.undo();
        state.ResumeTiming();
    }
    state.counters["services"] = changed;
}

// On a shared machine the fastest of several runs is the steadiest figure.
double fastest(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace

BENCHMARK(BM_GenerateBouquetsPerPackage)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_RenumberServices)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
