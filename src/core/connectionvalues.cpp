#include "core/connectionvalues.h"

#include <QStringList>

namespace kestrow::connectionvalues {

namespace {

bool isDottedDecimal(const QString &text)
{
    for (const QChar c : text) {
        if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

bool isValidIpv4(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

bool isValidIpv6(const QString &text)
{
    int colons = 0;
    for (const QChar c : text) {
        const char latin = c.toLatin1();
        const bool hex
            = (latin >= '0' && latin <= '9') || (latin >= 'a' && latin <= 'f') || (latin >= 'A' && latin <= 'F');
        if (c == QLatin1Char(':'))
            ++colons;
        else if (!hex && c != QLatin1Char('.'))
            return false;
    }
    return colons >= 2 && colons <= 7 && text.count(QLatin1String(":::")) == 0;
}

bool isValidHostName(const QString &text)
{
    if (text.size() > 253)
        return false;
    const QStringList labels = text.split(QLatin1Char('.'));
    for (const QString &label : labels) {
        if (label.isEmpty() || label.size() > 63)
            return false;
        if (label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : label) {
            if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
                return false;
        }
    }
    return true;
}

} // namespace

bool isValidAddress(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return false;
    if (text.contains(QLatin1Char(':')))
        return isValidIpv6(text);
    // "192.168.0" is neither an address nor a name anyone could mean.
    if (isDottedDecimal(text))
        return isValidIpv4(text);
    return isValidHostName(text);
}

bool isValidPort(const QString &port)
{
    const QString text = port.trimmed();
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const int number = text.toInt();
    return number >= 1 && number <= 65535;
}

QString normalisedPath(const QString &path, const QString &defaultPath)
{
    QString text = path.trimmed();
    if (text.isEmpty())
        return defaultPath;
    if (!text.startsWith(QLatin1Char('/')))
        text.prepend(QLatin1Char('/'));
    if (!text.endsWith(QLatin1Char('/')))
        text.append(QLatin1Char('/'));
    return text;
}

} // namespace kestrow::connectionvalues
