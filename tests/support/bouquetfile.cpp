/*
 * Reads a bouquet or index file line by line into items. It gives each item a full key, a looser
 * relation key and its written form, for comparisons and reports.
 */
#include "support/bouquetfile.h"

namespace kestrow::test {

QByteArray BouquetFile::Item::key() const
{
    if (!isService)
        return "line " + text;
    // The newline is added whenever a description line was present, even an empty one, so an empty
    // description and a missing one give different keys.
    return "service " + reference.key(true) + (hasDescription ? "\n" + description : QByteArray());
}

QByteArray BouquetFile::Item::relation() const
{
    // Only the service's normalized fields count, so a service whose description or text after its
    // fields changed still relates to its old entry. Every plain line shares the one relation
    // "line".
    return isService ? "service " + reference.head(true) : QByteArray("line");
}

QByteArray BouquetFile::Item::shown() const
{
    if (!isService)
        return text;
    return reference.text() + (hasDescription ? " #DESCRIPTION " + description : QByteArray());
}

BouquetFile BouquetFile::parse(const QByteArray &content)
{
    BouquetFile file;
    const QList<QByteArray> lines = content.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // Numbers are 1-based positions in the content, with skipped blank lines still counted.
        const int number = static_cast<int>(i + 1);
        if (file.nameLine == 0 && line.startsWith("#NAME")) {
            file.name = line;
            file.nameLine = number;
        } else if (line.startsWith("#SERVICE")) {
            QByteArray rest = line.mid(8);
            if (rest.startsWith(':'))
                rest.remove(0, 1);
            while (rest.startsWith(' '))
                rest.remove(0, 1);
            Item item;
            item.isService = true;
            item.reference = ServiceReference::parse(rest);
            item.line = number;
            file.items.append(item);
        } else if (line.startsWith("#DESCRIPTION") && !file.items.isEmpty() && file.items.last().isService
            && !file.items.last().hasDescription) {
            // A description attaches only to a preceding service that has none yet, and only one
            // colon and one space are dropped. A second description falls to the plain-line
            // branch.
            QByteArray text = line.mid(12);
            if (text.startsWith(':'))
                text.remove(0, 1);
            if (text.startsWith(' '))
                text.remove(0, 1);
            file.items.last().description = text;
            file.items.last().hasDescription = true;
        } else {
            Item item;
            item.text = line;
            item.line = number;
            file.items.append(item);
        }
    }
    return file;
}

} // namespace kestrow::test
