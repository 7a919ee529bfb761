// The provider bouquets file of an Enigma 1 set, read against a small
// services database and written back.

#include "fuzzdocument.h"
#include "fuzzfiles.h"

#include "formats/bouquetsfile.h"
#include "formats/servicesfile.h"
#include "formats/setdirectory.h"

#include <QDir>
#include <QFile>

using namespace kestrow;

// Writes the input to a file named "bouquets" in a scratch directory that is kept between runs,
// because BouquetsFile::read is handed a SetDirectory rather than bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString &directory = fuzz::scratchDirectory(QStringLiteral("bouquets"));
    QFile file(QDir(directory).filePath(QStringLiteral("bouquets")));
    // If the file cannot be opened for writing, the run ends before any reader is touched.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    (void)file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    // The file is closed so that its bytes are flushed to disk before the reader opens the same
    // path.
    file.close();

    FuzzDocument doc;
    // The small services database goes in first, at the same version 2 as the set, so bouquet
    // entries read next can match its services.
    doc.set.setVersion(2);
    (void)ServicesFile::readData(doc.context, doc.set, fuzz::smallServices(2), QStringLiteral("services"));
    doc.set.addSection(Section::Provider);
    (void)BouquetsFile::read(doc.context, doc.set, SetDirectory(directory));
    (void)BouquetsFile::write(doc.set, fuzz::writtenAt());
    return 0;
}
