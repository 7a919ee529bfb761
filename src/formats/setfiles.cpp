/*
 * Helpers shared by the set readers and writers: reading a whole file, sorting names into bare
 * names, the set's own files, the program's own files and bouquet files, and keeping the line end
 * of a file. lineEndOf and noteLineEnd record a file's line end when it is read; withLineEnd gives
 * that end back to a writer's "\n" text. editedComment and commentDate build the trailing line the
 * writers add.
 */
#include "formats/setfiles.h"

#include <QFile>

#include <algorithm>
#include <iterator>
#include <utility>

namespace kestrow::setfiles {

std::optional<QByteArray> read(const QString &path, QString *error)
{
    QFile file(path);
    // Only a failure to open is reported; the system's reason goes to error when one is given.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return file.readAll();
}

bool isBareFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // Both separators are refused whatever the platform, and so are control characters, so the
        // name stays a single entry of the directory.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    // Any ".." inside the name is refused too, so "my..tv" fails even though it names no parent
    // directory.
    return !name.contains(QLatin1String(".."));
}

bool isSetFile(const QString &name)
{
    static const QLatin1String names[]
        = {QLatin1String("services"), QLatin1String("lamedb"), QLatin1String("lamedb5"), QLatin1String("bouquets"),
            QLatin1String("bouquets.tv"), QLatin1String("bouquets.radio"), QLatin1String("userbouquets.tv.epl"),
            QLatin1String("userbouquets.radio.epl"), QLatin1String("services.locked"), QLatin1String("blacklist"),
            QLatin1String("whitelist"), QLatin1String("settings"), QLatin1String("satellites.xml")};
    for (const QLatin1String known : names) {
        // The comparison ignores case, so "LameDB" counts as a set file.
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isProgramFileName(const QString &name)
{
    return name.contains(QLatin1String(".kestrow-"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String("_org"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String("_bak"), Qt::CaseInsensitive);
}

bool isBouquetFileName(const QString &name)
{
    // "bouquets.tv" ends in ".tv" but is an index, so isSetFile excludes it; a temporary name such
    // as "x.kestrow-1.tv" is excluded by isProgramFileName.
    return isBareFileName(name) && !isSetFile(name) && !isProgramFileName(name)
        && (name.endsWith(QLatin1String(".tv"), Qt::CaseInsensitive)
            || name.endsWith(QLatin1String(".radio"), Qt::CaseInsensitive));
}

bool isFileOfSet(const QString &name)
{
    static const QLatin1String others[]
        = {QLatin1String("terrestrial.xml"), QLatin1String("cables.xml"), QLatin1String("whitelist_streamrelay")};
    if (isSetFile(name) || isBouquetFileName(name))
        return true;
    return std::any_of(std::cbegin(others), std::cend(others),
        [&name](const QLatin1String other) { return name.compare(other, Qt::CaseInsensitive) == 0; });
}

QByteArray lineEndOf(QByteArrayView content)
{
    // Only the first line feed counts. A file with no line feed (empty, or one unterminated line)
    // gives empty, and noteLineEnd then records nothing, so any earlier entry for the name stays.
    const qsizetype end = content.indexOf('\n');
    if (end < 0)
        return {};
    return end > 0 && content.at(end - 1) == '\r' ? QByteArray("\r\n") : QByteArray("\n");
}

void noteLineEnd(QHash<QString, QByteArray> &lineEnds, const QString &name, QByteArrayView content)
{
    if (QByteArray end = lineEndOf(content); !end.isEmpty())
        lineEnds.insert(name, std::move(end));
}

QByteArray withLineEnd(QByteArray text, QByteArrayView lineEnd)
{
    // The readers take a carriage return before a line feed as part of the
    // line end: a line whose text ends in one (its file had two there) keeps
    // it only with another after it. So "\r\n" puts one before every line
    // feed, and "\n" one more before those that follow one; the writers' own
    // lines never end in one.
    QByteArrayView ending;
    // For "\r\n", "a\nb\n" becomes "a\r\nb\r\n". For "\n", a line ending in a carriage return, as
    // in "x\r\ny", becomes "x\r\r\ny", which a reader takes back as "x\r".
    if (lineEnd == "\r\n")
        ending = "\n";
    else if (lineEnd == "\n" && text.contains('\r'))
        ending = "\r\n";
    else
        return text;
    // The output grows by exactly one byte per match, hence the reserve below; no match returns
    // the text unchanged.
    const qsizetype count = text.count(ending);
    if (count == 0)
        return text;
    QByteArray out;
    out.reserve(text.size() + count);
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(ending); at >= 0; at = text.indexOf(ending, from)) {
        out.append(QByteArrayView(text).sliced(from, at - from));
        out.append('\r');
        out.append(ending);
        from = at + ending.size();
    }
    out.append(QByteArrayView(text).sliced(from));
    return out;
}

QByteArray commentDate(const QDateTime &when)
{
    static const char *const months[]
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date = when.date();
    // The month name comes from the table at month() minus one, so March gives "Mar"; day, month
    // and year run together as "dd", "Mar", "yyyy".
    return when.toString(QStringLiteral("dd")).toLatin1() + months[date.month() - 1]
        + when.toString(QStringLiteral("yyyy hh:mm:ss")).toLatin1();
}

QByteArray editedComment(const QDateTime &when)
{
    return QByteArray("Edited with Varnell's Kestrow 3 ") + KESTROW_VERSION + " on " + commentDate(when);
}

} // namespace kestrow::setfiles
