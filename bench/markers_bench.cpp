// Markers put by the program into the biggest bouquet of the generated set
// (10,000 entries) while the details list's model follows: wherever the
// satellite or the package changes, and the undo of it.

#include "generatedset.h"

#include "core/consoleui.h"
#include "core/fileset.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "edit/edithistory.h"
#include "edit/markercommands.h"
#include "formats/filesetloader.h"
#include "mainwindow/detailsmodel.h"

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
    DetailsModel details {set};
    EditHistory &history = *new EditHistory(set);

    LoadedSet()
    {
        static QTemporaryDir dir;
        bench::writeGeneratedSet(dir.path());
        set.options.AcceptServicesVersion4 = true;
        set.SetSettingsType(3);
        (void)FileSetLoader::load(set, dir.path());
        // The biggest bouquet (10,000 entries) is on show.
        set.showBouquet({Section::Tv, set.tree().section('T')->children.at(0).data.SetNr});
    }
};

LoadedSet &loaded()
{
    static LoadedSet instance;
    return instance;
}

// Arg 0: at change of satellite; 1: at change of package.
void BM_AutoMarkers(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const bool package = state.range(0) == 1;
    int markers = 0;
    for (auto _ : state) {
        markers = package ? MarkerCommands::insertAtPackageChanges(l.history)
                          : MarkerCommands::insertAtSatelliteChanges(l.history);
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
        (void)MarkerCommands::insertAtSatelliteChanges(l.history);
        state.ResumeTiming();
        l.history.undo();
        benchmark::DoNotOptimize(l.details.rowCount());
    }
}

// On a shared machine the fastest of several runs is the steadiest figure.
double fastest(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace

BENCHMARK(BM_AutoMarkers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_UndoAutoMarkers)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
