#pragma once

#include "loadeddocument.h"

#include "edit/edithistory.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/servicesmodel.h"

#include <QFlags>

#include <optional>

namespace kestrow::bench {

// The generated set as the window shows it: the services list sorted by
// name, the biggest bouquet in the details list, and the item models that
// follow each edit. The details list's model always follows; which others
// do is part of what a benchmark measures.
struct LoadedSet : LoadedDocument
{
    enum Follower {
        ServicesList = 1,
        BouquetTree = 2,
    };
    Q_DECLARE_FLAGS(Followers, Follower)

    explicit LoadedSet(Followers followers, Shape shape = {}, std::unique_ptr<ConsoleUi> ui = nullptr);

    std::optional<ServicesModel> model;
    DetailsModel details {context, set};
    std::optional<BouquetTreeModel> tree;
    // Never freed: the document it refers to lives as long as the program.
    EditHistory &history = *new EditHistory(set);
};

} // namespace kestrow::bench

Q_DECLARE_OPERATORS_FOR_FLAGS(kestrow::bench::LoadedSet::Followers)
