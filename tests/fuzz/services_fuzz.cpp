// The services database (`services`, `lamedb`) as read and written back.
// Built twice: refusing version-4 files, and taking them.

#include "fuzzdocument.h"
#include "fuzzfiles.h"

#include "formats/servicesfile.h"

using namespace kestrow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzDocument doc(KESTROW_FUZZ_ACCEPT_VERSION4);
    const QByteArrayView input(data, static_cast<qsizetype>(size));
    if (!ServicesFile::readData(doc.context, doc.set, input, QStringLiteral("lamedb")).usable())
        return 0;
    (void)ServicesFile::write(doc.set, fuzz::writtenAt());
    return 0;
}
