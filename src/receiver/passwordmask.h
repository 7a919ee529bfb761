#pragma once

#include <QString>

namespace kestrow {

// The text with every occurrence of the password replaced by one "*" per character.
[[nodiscard]] inline QString maskPassword(QString text, const QString &password)
{
    if (!password.isEmpty())
        text.replace(password, QString(password.size(), QLatin1Char('*')));
    return text;
}

} // namespace kestrow
