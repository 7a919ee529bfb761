// Mass edits of all 100,000 services of a generated set, selected at once,
// while the services list (sorted by name), the details list and their item
// models follow: each command, and its undo.

#include "fastest.h"
#include "loadedset.h"

#include "edit/massedits.h"
#include "edit/serviceflags.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace kestrow;
using bench::LoadedSet;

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

LoadedSet &loaded()
{
    static LoadedSet instance(LoadedSet::ServicesList, {}, std::make_unique<AnsweringUi>());
    return instance;
}

// Every service, in the list's order: all selected at once.
const QList<ServiceId> &allServices()
{
    static const QList<ServiceId> all = [] {
        const LoadedSet &l = loaded();
        QList<ServiceId> ids;
        for (int row = 0; row < l.view.rowCount(); ++row)
            ids.append(l.view.serviceAt(row)->id);
        return ids;
    }();
    return all;
}

// Argument 0 times the command, 1 its undo; the other half runs untimed.
template<typename Edit>
void doOrUndo(benchmark::State &state, Edit edit)
{
    LoadedSet &l = loaded();
    const bool timeUndo = state.range(0) == 1;
    for (auto _ : state) {
        if (timeUndo)
            state.PauseTiming();
        edit(l);
        if (timeUndo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        l.history.undo();
        if (!timeUndo)
            state.ResumeTiming();
        benchmark::DoNotOptimize(l.view.rowCount());
    }
    state.SetLabel(timeUndo ? "undo" : "do");
    state.counters["services"] = static_cast<double>(allServices().size());
    l.history.clear();
}

// The type is part of the key: every service is indexed anew, and its
// entries in every bouquet change with it.
void BM_MassEditType(benchmark::State &state)
{
    doOrUndo(state, [](LoadedSet &l) { MassEdits::changeTypeToTv(l.context, l.history, allServices()); });
}

void BM_MassEditPackage(benchmark::State &state)
{
    doOrUndo(state, [](LoadedSet &l) { MassEdits::editPackage(l.context, l.history, allServices()); });
}

void BM_MassEditLock(benchmark::State &state)
{
    doOrUndo(state, [](LoadedSet &l) { ServiceFlags::toggleServiceLocks(l.context, l.history, allServices()); });
}

} // namespace

BENCHMARK(BM_MassEditType)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_MassEditPackage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_MassEditLock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::fastest);
