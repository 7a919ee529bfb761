/*
 * Splits a service reference into fields and tail and derives comparison keys, the written form, a
 * report kind and a named bouquet file. Fields are normalized through ServicesDatabase, so
 * differently written numbers compare equal.
 */
#include "support/servicereference.h"

#include "support/servicesdatabase.h"

namespace kestrow::test {

ServiceReference ServiceReference::parse(const QByteArray &text)
{
    ServiceReference ref;
    qsizetype from = 0;
    // Fewer than ten colons leave no tail, the last field holding the rest. Ten colons always give
    // a tail, even an empty one.
    while (ref.fields.size() < 10) {
        const qsizetype colon = text.indexOf(':', from);
        if (colon < 0) {
            ref.fields.append(text.mid(from));
            return ref;
        }
        ref.fields.append(text.mid(from, colon - from));
        from = colon + 1;
    }
    ref.tail = text.mid(from);
    ref.hasTail = true;
    return ref;
}

QByteArray ServiceReference::head(bool markerNumberFree) const
{
    QList<QByteArray> normal;
    for (const QByteArray &field : fields)
        normal.append(ServicesDatabase::normalHex(field));
    // Example: 1:64:5:0 gives 1:64:*:0, so renumbered markers keep their key.
    if (markerNumberFree && normal.size() > 2 && normal.at(0) == "1" && normal.at(1) == "64")
        normal[2] = "*";
    return normal.join(':');
}

QByteArray ServiceReference::key(bool markerNumberFree) const
{
    return hasTail ? head(markerNumberFree) + ':' + tail : head(markerNumberFree);
}

QByteArray ServiceReference::text() const
{
    return hasTail ? fields.join(':') + ':' + tail : fields.join(':');
}

QByteArray ServiceReference::kind() const
{
    const QByteArray type = ServicesDatabase::normalDecimal(fields.value(0));
    // Flags are read as a decimal number. A non-number reads as 0.
    const int flags = ServicesDatabase::normalDecimal(fields.value(1)).toInt();
    if (flags == 64)
        return "marker";
    if ((flags & 7) == 7 || tail.contains("FROM BOUQUET"))
        return "bouquet";
    if (type != "1")
        return "stream";
    return tail.isEmpty() ? "service" : "relay";
}

QByteArray ServiceReference::fileName(bool path) const
{
    const qsizetype quote = tail.indexOf('"');
    if (quote >= 0) {
        const qsizetype end = tail.indexOf('"', quote + 1);
        return end < 0 ? QByteArray() : tail.mid(quote + 1, end - quote - 1);
    }
    // Without a slash, lastIndexOf gives -1, so the whole tail is the name.
    return path ? tail.mid(tail.lastIndexOf('/') + 1) : QByteArray();
}

} // namespace kestrow::test
