// An exported services or bouquets list, read back into a small set, the
// import undone and done again.

#include "fuzzdocument.h"
#include "fuzzfiles.h"

#include "edit/edithistory.h"
#include "exchange/listimport.h"
#include "formats/servicesfile.h"

using namespace kestrow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Input that does not parse as a list ends the run before any set is built.
    const std::optional<ListImport> list
        = ListImport::parse(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (!list)
        return 0;
    FuzzDocument doc;
    doc.set.setVersion(3);
    (void)ServicesFile::readData(doc.context, doc.set, fuzz::smallServices(3), doc.set.info().servicesFileName);
    // The TV and Radio sections are added under Provider, so the import has all three sections to
    // place bouquets into.
    doc.set.addSection(Section::Provider);
    doc.set.addSection(Section::Tv, Section::Provider);
    doc.set.addSection(Section::Radio, Section::Provider);
    EditHistory history(doc.set);
    (void)list->apply(doc.context, history, QStringLiteral("list.csv"));
    // Undo and then redo run the recorded edit in both directions; the write then serialises the
    // redone state.
    history.undo();
    history.redo();
    (void)ServicesFile::write(doc.set, fuzz::writtenAt());
    return 0;
}
