// `satellites.xml` as its editor reads it: the transponders taken into the
// editor's table, every row checked as Save checks it, a row copied and
// moved, the table stored back and the file written.

#include "fuzzdocument.h"
#include "fuzzfiles.h"

#include "dialogs/satxmlmodel.h"
#include "formats/satellitesfile.h"

using namespace kestrow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzDocument doc;
    QList<QByteArray> header;
    (void)SatellitesFile::readTransponderData(
        doc.context, doc.transponders, QByteArrayView(data, static_cast<qsizetype>(size)), header);
    SatXmlModel model(doc.ui, [](const QString &text, const QStringList &) { return text; });
    model.load(doc.transponders);
    (void)model.checkAll();
    if (model.rowCount() > 0) {
        (void)model.insertCopy(0);
        (void)model.moveDown(0);
        (void)model.moveUp(model.rowCount() - 1);
    }
    model.store(doc.transponders);
    (void)SatellitesFile::write(doc.transponders, header, fuzz::writtenAt());
    model.history().undo();
    return 0;
}
