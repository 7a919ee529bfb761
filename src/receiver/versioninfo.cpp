/*
 * Parses the version information text and compares version texts. parse() splits the text into
 * lines and collects from the marker line up to, but not including, the end marker. The second
 * collected line becomes the version, and the lines between it and the last collected line become
 * the notes. versionParts() decides what counts as a version for versionNumber() and
 * compareVersions(): dot-separated runs of 1 to 9 digits, optionally after one leading v.
 */
#include "receiver/versioninfo.h"

#include <QList>

#include <algorithm>

namespace kestrow {

namespace {

const QString Marker = QStringLiteral("Kestrow Version Info");
const QString EndMarker = QStringLiteral("---end---");
// Enough for any release number; more digits could not be stored as a whole number.
constexpr int MaxPartDigits = 9;

// The parts of a version text as numbers; nothing when it is not a version.
std::optional<QList<qint64>> versionParts(const QString &text)
{
    QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
        trimmed.remove(0, 1);
    QList<qint64> parts;
    for (const QString &part : trimmed.split(QLatin1Char('.'))) {
        // An empty part rejects texts such as "3..1" or a trailing dot.
        if (part.isEmpty() || part.size() > MaxPartDigits)
            return std::nullopt;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        parts.append(part.toLongLong());
    }
    return parts;
}

QStringList textLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break ends the last line rather than starting another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

} // namespace

VersionInfo VersionInfo::parse(const QString &text)
{
    VersionInfo info;
    const QStringList lines = textLines(text);
    // Zero or one line means no information at all (NotFound). From here on, every failure is
    // Invalid.
    if (lines.size() <= 1)
        return info;
    info.m_status = Status::Invalid;
    QStringList collected;
    bool inside = false;
    for (const QString &line : lines) {
        if (!inside) {
            inside = line.contains(Marker);
        } else if (line.contains(EndMarker)) {
            break;
        }
        if (inside)
            collected.append(line);
    }
    if (collected.size() < 2)
        return info;
    const auto number = versionNumber(collected.at(1));
    if (!number)
        return info;
    info.m_status = Status::Ok;
    info.m_versionText = collected.at(1).trimmed();
    info.m_number = *number;
    // The last collected line is left out. For example, marker, version, a, b, end marker gives
    // notes [a]. With only marker and version, a length of -1 gives an empty list.
    info.m_notes = collected.mid(2, collected.size() - 3);
    return info;
}

QString VersionInfo::statusText() const
{
    switch (m_status) {
    case Status::Ok: return {};
    case Status::NotFound: return QStringLiteral("info not found");
    case Status::Invalid: return QStringLiteral("info invalid");
    }
    return {};
}

std::optional<int> VersionInfo::versionNumber(const QString &text)
{
    if (!versionParts(text))
        return std::nullopt;
    QString digits = text.trimmed();
    digits.remove(QLatin1Char('v'), Qt::CaseInsensitive);
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    // For example, "v3.0.10" becomes "3010", which gives 3010. A digit string too large for int
    // fails here.
    const int number = digits.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<int> VersionInfo::compareVersions(const QString &a, const QString &b)
{
    const auto left = versionParts(a);
    const auto right = versionParts(b);
    if (!left || !right)
        return std::nullopt;
    for (qsizetype i = 0; i < std::max(left->size(), right->size()); ++i) {
        // value() gives 0 past the end, so "3.1" against "3.0.2" compares 1 with 0 at the second
        // part and returns 1.
        const qint64 l = left->value(i);
        const qint64 r = right->value(i);
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

} // namespace kestrow
