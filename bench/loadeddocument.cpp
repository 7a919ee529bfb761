/*
 * Builds the benchmark document. The default constructor delegates with the default shape, and the
 * main one writes the generated set to a directory that lasts the whole run, adjusts the options
 * and loads the set as version 3. The helpers then pick bouquets and services by position.
 */
#include "loadeddocument.h"

#include "generatedset.h"

#include "formats/filesetloader.h"

#include <QTemporaryDir>

namespace kestrow::bench {

LoadedDocument::LoadedDocument()
    : LoadedDocument(Shape {})
{ }

LoadedDocument::LoadedDocument(Shape shape, std::unique_ptr<ConsoleUi> answeringUi)
    : ui(answeringUi ? std::move(answeringUi) : std::make_unique<ConsoleUi>())
    , context(log, messages, *ui)
{
    // The files are read once; the directory lasts as long as the program.
    static QTemporaryDir dir;
    writeGeneratedSet(dir.path(), shape.services, shape.transponders, shape.bouquets, shape.entries);
    context.changeOptions([&](ProgramOptions &options) { options.acceptServicesVersion4 = true; });
    context.changeOptions([&](ProgramOptions &options) { options.showResultMessages = false; });
    set.setVersion(3);
    (void)FileSetLoader::load(context, set, dir.path());
}

BouquetId LoadedDocument::biggestBouquet() const
{
    return set.tree().section(Section::Tv)->children.at(0).id;
}

QList<ServiceId> LoadedDocument::everyTenthService() const
{
    QList<ServiceId> ids;
    // With 100,000 services, rows 0, 10, …, 99,990 give 10,000 ids.
    for (int row = 0; row < set.services().size(); row += 10)
        ids.append(set.services().at(row).id);
    return ids;
}

} // namespace kestrow::bench
