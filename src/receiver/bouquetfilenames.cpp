#include "receiver/bouquetfilenames.h"

namespace kestrow::bouquetfilenames {

namespace {

QStringList lines(QByteArrayView content)
{
    QStringList result;
    for (const QByteArray &line : content.toByteArray().split('\n')) {
        QString text = QString::fromUtf8(line);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        result.append(text);
    }
    return result;
}

bool isServiceLine(const QString &line)
{
    return line.left(8).toLower() == QLatin1String("#service");
}

// Whether a "#SERVICE" line refers to a bouquet: its flags (the reference's
// second field) say "directory" and not "marker". A marker's text stands
// where a bouquet's file name would, and is no file.
bool isBouquetReference(const QString &line)
{
    QStringView reference = QStringView(line).mid(8);
    if (reference.startsWith(QLatin1Char(':')))
        reference = reference.mid(1);
    const QList<QStringView> fields = reference.trimmed().split(QLatin1Char(':'));
    if (fields.size() < 2)
        return false;
    bool ok = false;
    const uint flags = fields.at(1).toUInt(&ok);
    constexpr uint IsDirectory = 0x1;
    constexpr uint IsMarker = 0x40;
    return ok && (flags & IsDirectory) != 0 && (flags & IsMarker) == 0;
}

// Enigma 2: what stands between the first two double quotes, or else the
// text after the last ":". The quotes are looked for in the whole line, as
// some receivers put the bouquet's name after the reference, behind a ":".
QString versionThreeName(const QString &line)
{
    const qsizetype quote = line.indexOf(QLatin1Char('"'));
    if (quote >= 0) {
        const qsizetype end = line.indexOf(QLatin1Char('"'), quote + 1);
        return end < 0 ? line.mid(quote + 1) : line.mid(quote + 1, end - quote - 1);
    }
    return line.mid(line.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace

QStringList fromIndex(QByteArrayView content, int version, const QString &ending)
{
    QStringList names;
    for (const QString &line : lines(content)) {
        if (!isServiceLine(line) || !isBouquetReference(line))
            continue;
        if (version == 2) {
            if (line.toLower().endsWith(ending.toLower()))
                names.append(line.mid(line.lastIndexOf(QLatin1Char('/')) + 1));
        } else {
            names.append(versionThreeName(line));
        }
    }
    return names;
}

QStringList subBouquets(QByteArrayView content)
{
    QStringList names;
    for (const QString &line : lines(content)) {
        if (isServiceLine(line) && isBouquetReference(line)
            && line.contains(QLatin1String("FROM BOUQUET"), Qt::CaseInsensitive))
            names.append(versionThreeName(line));
    }
    return names;
}

QString listedName(const QString &listed)
{
    return listed.mid(listed.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace kestrow::bouquetfilenames
