// The transponder dialog's save on a set of 100,000 services while the
// services list and the details list follow it: one transponder's 1,000
// services and their 5,000 bouquet entries get a new key, and the edit is
// undone.

#include "loadedset.h"

#include "edit/transponderedit.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kestrow;
using bench::LoadedSet;

namespace {

struct TransponderSet : LoadedSet
{
    TransponderKey key;

    // 100 transponders of 1,000 services each; one entry per service.
    TransponderSet()
        : LoadedSet(ServicesList, {100000, 100, 500, 100000})
    {
        const Service &first = set.services().at(0);
        key = {first.dvbNamespace, first.tsid, first.onid};
        // Four more entries for each service of the first transponder, spread
        // over the bouquets: 5,000 entries refer to its services.
        std::vector<BouquetEntry> extra;
        for (const ServiceId id : TransponderEdit::servicesOn(set, key))
            extra.push_back(BouquetEntry::forService(set.services().at(set.services().findId(id))));
        const BouquetSection &tv = *set.tree().section(Section::Tv);
        for (int copy = 0; copy < 4; ++copy)
            set.insertEntries(tv.children.at(1 + copy * 50).id, -1, extra);
    }
};

void BM_TransponderEditRekey(benchmark::State &state)
{
    TransponderSet s;
    TransponderEdit::Fields fields = TransponderEdit::fieldsOf(s.set.services().at(0));
    fields.tsid = QStringLiteral("65000");
    fields.freq = QStringLiteral("12345000");
    fields.pol = fields.pol.value_or(0);
    fields.fec = fields.fec.value_or(0);
    int changed = 0;
    for (auto _ : state) {
        changed = TransponderEdit::save(s.context, s.history, s.key, 's', fields, false).value_or(0);
        s.history.undo();
    }
    state.counters["services"] = changed;
}
BENCHMARK(BM_TransponderEditRekey)->Unit(benchmark::kMillisecond);

} // namespace
