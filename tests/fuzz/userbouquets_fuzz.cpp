// The index files and user bouquet files of either version, given as a set
// of files (see fuzzfiles.h), read against a small services database and
// written back.

#include "fuzzdocument.h"
#include "fuzzfiles.h"

#include "formats/servicesfile.h"
#include "formats/setdirectory.h"
#include "formats/userbouquets.h"

using namespace kestrow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString &directory = fuzz::scratchDirectory(QStringLiteral("userbouquets"));
    const QStringList names = fuzz::writeFiles(directory, QByteArrayView(data, static_cast<qsizetype>(size)));
    const int version = names.contains(QStringLiteral("userbouquets.tv.epl")) ? 2 : 3;

    FuzzDocument doc;
    doc.set.setVersion(version);
    (void)ServicesFile::readData(doc.context, doc.set, fuzz::smallServices(version), doc.set.info().servicesFileName);
    doc.set.addSection(Section::Provider);
    doc.set.addSection(Section::Tv, Section::Provider);
    (void)UserBouquets::read(doc.context, doc.set, SetDirectory(directory), Section::Tv);
    doc.set.addSection(Section::Radio, Section::Provider);
    (void)UserBouquets::read(doc.context, doc.set, SetDirectory(directory), Section::Radio);
    int markers = 0;
    for (const Section section : {Section::Tv, Section::Radio}) {
        (void)UserBouquets::writeBouquets(doc.set, section, markers);
        (void)UserBouquets::writeIndex(doc.set, doc.context.options(), section);
    }
    return 0;
}
