#pragma once

#include "core/consoleui.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "views/servicesview.h"

#include <QList>

#include <memory>

namespace kestrow::bench {

// The generated set (see writeGeneratedSet) opened into a document, with
// the services list's view on it, as the program opens it. Commands run as
// the user's would, without the boxes that report them.
struct LoadedDocument
{
    // The set's size; the default is the one every benchmark measures on.
    struct Shape
    {
        int services = 100000;
        int transponders = 5000;
        int bouquets = 500;
        int entries = 100000;
    };

    LoadedDocument();
    // `ui` answers the document's questions; without one the console does.
    explicit LoadedDocument(Shape shape, std::unique_ptr<ConsoleUi> ui = nullptr);

    // The first TV bouquet: the biggest (a tenth of all entries).
    [[nodiscard]] BouquetId biggestBouquet() const;
    // Every tenth service of the set, spread over the whole list.
    [[nodiscard]] QList<ServiceId> everyTenthService() const;

    ProgramLog log;
    Messages messages;
    std::unique_ptr<ConsoleUi> ui;
    Context context;
    FileSet set;
    ServicesView view {context, set};
};

} // namespace kestrow::bench
