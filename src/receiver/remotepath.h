#pragma once

#include <QString>

namespace kestrow {

// A remote directory as the transfers use it: beginning and ending in "/".
[[nodiscard]] inline QString remoteDirectory(const QString &path)
{
    QString result = path.trimmed();
    if (!result.startsWith(QLatin1Char('/')))
        result.prepend(QLatin1Char('/'));
    if (!result.endsWith(QLatin1Char('/')))
        result.append(QLatin1Char('/'));
    return result;
}

} // namespace kestrow
