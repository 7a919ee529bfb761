// User bouquet files of another set (given as a set of files, see
// fuzzfiles.h) imported into a small set of either version.

#include "fuzzdocument.h"
#include "fuzzfiles.h"

#include "edit/edithistory.h"
#include "exchange/userbouquetimport.h"
#include "formats/servicesfile.h"
#include "formats/userbouquets.h"

using namespace kestrow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString &directory = fuzz::scratchDirectory(QStringLiteral("userbouquetimport"));
    const QStringList names = fuzz::writeFiles(directory, QByteArrayView(data, static_cast<qsizetype>(size)));
    if (names.isEmpty())
        return 0;
    // The first byte of the first name picks the version, so both are fuzzed.
    const int version = names.first().startsWith(QLatin1Char('u')) ? 3 : 2;
    FuzzDocument doc;
    doc.set.setVersion(version);
    (void)ServicesFile::readData(doc.context, doc.set, fuzz::smallServices(version), doc.set.info().servicesFileName);
    doc.set.addSection(Section::Provider);
    doc.set.addSection(Section::Tv, Section::Provider);
    doc.set.addSection(Section::Radio, Section::Provider);
    EditHistory history(doc.set);
    (void)UserBouquetImport::apply(doc.context, history, directory, names);
    int markers = 0;
    for (const Section section : {Section::Tv, Section::Radio}) {
        (void)UserBouquets::writeBouquets(doc.set, section, markers);
        (void)UserBouquets::writeIndex(doc.set, doc.context.options(), section);
    }
    history.undo();
    return 0;
}
