/*
 * Once the document is loaded, adds the requested item models, sorts the list by name and shows
 * the biggest bouquet.
 */
#include "loadedset.h"

namespace kestrow::bench {

LoadedSet::LoadedSet(Followers followers, Shape shape, std::unique_ptr<ConsoleUi> ui)
    : LoadedDocument(shape, std::move(ui))
{
    if (followers.testFlag(ServicesList))
        model.emplace(context, set, view);
    if (followers.testFlag(BouquetTree))
        tree.emplace(set);
    view.sortByColumn(ServiceColumn::Name, true);
    set.showBouquet(biggestBouquet());
}

} // namespace kestrow::bench
