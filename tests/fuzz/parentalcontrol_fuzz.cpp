// The parental-control list (`services.locked`, `blacklist`, `whitelist`),
// read against a small services database and written back. The first byte
// chooses the version.

#include "fuzzdocument.h"
#include "fuzzfiles.h"

#include "formats/parentalcontrolfile.h"
#include "formats/servicesfile.h"

using namespace kestrow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int version = (data[0] & 1) != 0 ? 2 : 3;
    FuzzDocument doc;
    doc.set.setVersion(version);
    (void)ServicesFile::readData(doc.context, doc.set, fuzz::smallServices(version), doc.set.info().servicesFileName);
    (void)ParentalControlFile::readData(doc.context, doc.set,
        QByteArrayView(data + 1, static_cast<qsizetype>(size - 1)), ParentalControlFile::fileName(doc.set));
    (void)ParentalControlFile::write(doc.set, doc.context.options());
    return 0;
}
