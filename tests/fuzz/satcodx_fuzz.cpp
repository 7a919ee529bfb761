// A SatcoDX file, read against a small set and imported into it with every
// option on, as the import dialog does with every entry checked.

#include "fuzzdocument.h"
#include "fuzzfiles.h"

#include "edit/edithistory.h"
#include "exchange/satcodximport.h"
#include "exchange/satcodxreader.h"
#include "exchange/satcodxtranslationtable.h"
#include "formats/servicesfile.h"

using namespace kestrow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzDocument doc;
    doc.set.setVersion(3);
    (void)ServicesFile::readData(doc.context, doc.set, fuzz::smallServices(3), doc.set.info().servicesFileName);
    SatcoDXTranslationTable table;
    std::vector<SatcoDXEntry> entries;
    SatcoDXReader reader(doc.context, table, doc.set, entries);
    reader.readData(QByteArrayView(data, static_cast<qsizetype>(size)));
    EditHistory history(doc.set);
    (void)SatcoDXImport::process(doc.context, history, entries, {true, true, true, true});
    history.undo();
    return 0;
}
