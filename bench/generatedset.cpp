/*
 * Writes a synthetic set sized by four counts: a lamedb listing every transponder and then every
 * service, a TV index naming one userbouquet.gen<b>.tv per bouquet, an empty radio index, and
 * those bouquet files. Each file's content is built in memory and saved at the end. peakMemoryMB
 * reports this process's peak resident size.
 */
#include "generatedset.h"

#include "core/numbers.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>

namespace kestrow::bench {

namespace {

// A file that cannot be opened is left unwritten, with no report.
void save(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

} // namespace

void writeGeneratedSet(const QString &directory, int services, int transponders, int bouquets, int entries)
{
    QDir().mkpath(directory);
    const QDir dir(directory);
    const char *const packages[] = {"ORF", "ARD", "ZDF", "Sky Deutschland", "BetaDigital", "CANAL+", "RAI", "BBC"};
    QByteArray lamedb = "eDVB services /4/\ntransponders\n";
    for (int t = 0; t < transponders; ++t) {
        // Transponders cycle through 40 positions 10 apart, from 100 to 490; t = 41 gives 110,
        // which position << 16 turns into the namespace value 0x006E0000.
        const int position = 100 + (t % 40) * 10;
        numbers::appendHex(lamedb, position << 16, 8, false);
        lamedb += ':';
        numbers::appendHex(lamedb, 1000 + t, 4, false);
        lamedb += ":0001\n\ts ";
        numbers::appendDecimal(lamedb, 10700000 + (t % 900) * 2000);
        lamedb += ":27500000:";
        numbers::appendDecimal(lamedb, t % 2);
        lamedb += ":3:";
        numbers::appendDecimal(lamedb, position);
        lamedb += ":2:0:1:2:0:2\n/\n";
    }
    lamedb += "end\nservices\n";
    QByteArray tvIndex = "#NAME User - bouquets (TV)\r\n";
    std::vector<QByteArray> bouquetFiles(static_cast<size_t>(bouquets));
    for (int b = 0; b < bouquets; ++b) {
        bouquetFiles[static_cast<size_t>(b)] = "#NAME Bouquet " + QByteArray::number(b)
            + "\r\n#SERVICE 1:64:1:0:0:0:0:0:0:0:\r\n#DESCRIPTION Marker " + QByteArray::number(b) + "\r\n";
        tvIndex += "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.gen" + QByteArray::number(b)
            + ".tv\" ORDER BY bouquet\r\n";
    }
    for (int s = 0; s < services; ++s) {
        // Service s sits on transponder s % transponders with SID 1 + s / transponders, so each
        // pair of SID and transponder is unique; with the defaults, s = 12345 gives transponder
        // 2345 (TSID 3345, position 350) and SID 3.
        const int t = s % transponders;
        const int position = 100 + (t % 40) * 10;
        const int sid = 1 + s / transponders;
        QByteArray key;
        numbers::appendHex(key, sid, 4, false);
        key += ':';
        numbers::appendHex(key, position << 16, 8, false);
        key += ':';
        numbers::appendHex(key, 1000 + t, 4, false);
        key += ":0001:";
        // Every tenth service gets type 2, and the rest get type 1.
        const int type = s % 10 == 0 ? 2 : 1;
        numbers::appendDecimal(key, type);
        lamedb += key + ":0:0\nService " + QByteArray::number(s) + " \xc2\x86HD\xc2\x87\np:" + packages[s % 8] + ",c:00"
            + numbers::hex(100 + s % 4000, 4) + ",c:01" + numbers::hex(101 + s % 4000, 4) + ",c:03"
            + numbers::hex(100 + s % 4000, 4) + ",C:0d05,f:01\n";
        if (s < entries) {
            // The first bouquet is a big one (10,000 entries), the others share the rest.
            const int bouquet = s < entries / 10 || bouquets == 1 ? 0 : 1 + s % (bouquets - 1);
            // With the defaults, services 0 to 9,999 fill bouquet 0 and the rest go to bouquet 1 +
            // s % 499; a single bouquet takes them all, which avoids a modulo by zero.
            QByteArray &file = bouquetFiles[static_cast<size_t>(bouquet)];
            file += "#SERVICE 1:0:";
            numbers::appendHex(file, type, 1, false);
            file += ':';
            numbers::appendHex(file, sid, 1, false);
            file += ':';
            numbers::appendHex(file, 1000 + t, 1, false);
            file += ":1:";
            numbers::appendHex(file, position << 16, 1, false);
            file += ":0:0:0:\r\n";
        }
    }
    lamedb += "end\nHave a lot of bugs!\n";
    save(dir.filePath(QStringLiteral("lamedb")), lamedb);
    save(dir.filePath(QStringLiteral("bouquets.tv")), tvIndex);
    save(dir.filePath(QStringLiteral("bouquets.radio")), "#NAME User - bouquets (Radio)\r\n");
    for (int b = 0; b < bouquets; ++b)
        save(dir.filePath(QStringLiteral("userbouquet.gen%1.tv").arg(b)), bouquetFiles[static_cast<size_t>(b)]);
}

double peakMemoryMB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, so 2,097,152 gives 2048 MB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace kestrow::bench
