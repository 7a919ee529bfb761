#include "core/connectionvalues.h"

#include <QStringList>
#include <QUrl>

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

// Four numbers from 0 to 255, read as decimal numbers whatever zeros lead
// them (a URL would read "010" as octal), written without those zeros.
std::optional<QString> ipv4(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    QStringList numbers;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3 || part.toInt() > 255)
            return std::nullopt;
        numbers.append(QString::number(part.toInt()));
    }
    return numbers.join(QLatin1Char('.'));
}

} // namespace

std::optional<QString> host(const QString &address)
{
    const QString text = address.trimmed();
    // "%" would bring in an IPv6 zone or an encoded character, brackets a second form of an IPv6 address.
    if (text.isEmpty() || text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('[')))
        return std::nullopt;
    // "192.168.0" is neither an address nor a name anyone could mean.
    const std::optional<QString> dotted = isDottedDecimal(text) ? ipv4(text) : std::optional<QString>(text);
    if (!dotted)
        return std::nullopt;
    QUrl url;
    url.setHost(*dotted, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString result = url.host(QUrl::FullyEncoded);
    if (result.isEmpty() || result.size() > 253)
        return std::nullopt;
    return result;
}

bool isValidAddress(const QString &address)
{
    return host(address).has_value();
}

std::optional<int> port(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 5)
        return std::nullopt;
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int number = trimmed.toInt();
    if (number < 1 || number > 65535)
        return std::nullopt;
    return number;
}

bool isValidPort(const QString &text)
{
    return port(text).has_value();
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
