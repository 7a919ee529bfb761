// Mass edits of all 100,000 services of a generated set, selected at once,
// while the services list (sorted by name), the details list and their item
// models follow: each figure is one command and its undo.

#include "generatedset.h"

#include "core/consoleui.h"
#include "core/fileset.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/servicesview.h"
#include "edit/edithistory.h"
#include "edit/massedits.h"
#include "edit/serviceflags.h"
#include "formats/filesetloader.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/servicesmodel.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace kestrow;

namespace {

// Answers the package question with a fixed text; everything else as the console does.
class AnsweringUi : public ConsoleUi
{
public:
    bool inputText(const QString &, const QString &, QString &value) override
    {
        value = QStringLiteral("Mass package");
        return true;
    }
};

struct LoadedSet
{
    ProgramLog log;
    Messages messages;
    AnsweringUi ui;
    FileSet set {log, messages, ui};
    ServicesView view {set};
    ServicesModel model {set, view};
    DetailsModel details {set};
    EditHistory &history = *new EditHistory(set);
    QList<ServiceId> all;

    LoadedSet()
    {
        static QTemporaryDir dir;
        bench::writeGeneratedSet(dir.path());
        set.options.AcceptServicesVersion4 = true;
        set.options.ShowResultMessages = false;
        set.SetSettingsType(3);
        (void)FileSetLoader::load(set, dir.path());
        view.sortByColumn(0, true);
        set.showBouquet({Section::Tv, set.tree().section('T')->children.at(0).data.SetNr});
        for (int row = 0; row < view.rowCount(); ++row)
            all.append(view.serviceAt(row)->servAceNr);
    }
};

LoadedSet &loaded()
{
    static LoadedSet instance;
    return instance;
}

template<typename Edit>
void doAndUndo(benchmark::State &state, Edit edit)
{
    LoadedSet &l = loaded();
    for (auto _ : state) {
        edit(l);
        l.history.undo();
        benchmark::DoNotOptimize(l.view.rowCount());
    }
    state.counters["services"] = static_cast<double>(l.all.size());
    l.history.clear();
}

// The type is part of the key: every service is indexed anew, and its
// entries in every bouquet change with it.
void BM_MassEditType(benchmark::State &state)
{
    doAndUndo(state, [](LoadedSet &l) { MassEdits::changeTypeToTv(l.history, l.all); });
}

void BM_MassEditPackage(benchmark::State &state)
{
    doAndUndo(state, [](LoadedSet &l) { MassEdits::editPackage(l.history, l.all); });
}

void BM_MassEditLock(benchmark::State &state)
{
    doAndUndo(state, [](LoadedSet &l) { ServiceFlags::toggleServiceLocks(l.history, l.all); });
}

// On a shared machine the fastest of several runs is the steadiest figure.
double fastest(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace

BENCHMARK(BM_MassEditType)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_MassEditPackage)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_MassEditLock)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
