// Cut, copy and paste on a set of 100,000 services while the services list
// (sorted by name), the details list and their item models follow: pasting
// 10,000 services into the bouquet on show and into the services list, and
// the clipboard formats they travel in.

#include "generatedset.h"

#include "core/consoleui.h"
#include "core/fileset.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/servicesview.h"
#include "edit/clipblock.h"
#include "edit/cliparchive.h"
#include "edit/clipboardcommands.h"
#include "edit/edithistory.h"
#include "formats/filesetloader.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/servicesmodel.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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
        // The biggest bouquet (10,000 entries) is on show.
        set.showBouquet({Section::Tv, set.tree().section('T')->children.at(0).data.SetNr});
    }

    // A copy of every tenth service, as another set would give it: 10,000
    // services this set does not have, spread over the list by name.
    [[nodiscard]] std::vector<ClipItem> otherServices() const
    {
        QList<ServiceId> ids;
        for (int row = 0; row < set.services().size(); row += 10)
            ids.append(set.services().at(row).servAceNr);
        std::vector<ClipItem> items = *ClipboardCommands::servicesItems(set, ids);
        for (ClipItem &item : items) {
            item.service->servTSID ^= 0x5A5A;
            item.entry.TSID = item.service->servTSID;
        }
        return items;
    }
};

LoadedSet &loaded()
{
    static LoadedSet instance;
    return instance;
}

void BM_PasteServices(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const std::vector<ClipItem> items = l.otherServices();
    for (auto _ : state) {
        // Into the middle of the bouquet on show: each service is added to the set as well.
        benchmark::DoNotOptimize(ClipboardCommands::pasteEntries(l.history, items, 5000).size());
        state.PauseTiming();
        l.history.undo();
        state.ResumeTiming();
    }
    state.counters["services"] = static_cast<double>(items.size());
}

void BM_PasteServicesIntoServicesList(benchmark::State &state)
{
    LoadedSet &l = loaded();
    const std::vector<ClipItem> items = l.otherServices();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClipboardCommands::pasteServices(l.history, items).size());
        state.PauseTiming();
        l.history.undo();
        state.ResumeTiming();
    }
    state.counters["services"] = static_cast<double>(items.size());
}

void BM_ClipboardFormats(benchmark::State &state)
{
    const std::vector<ClipItem> items = loaded().otherServices();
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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
