#pragma once

#include "core/connectionprofile.h"

#include <QString>

namespace kestrow {

// The text with every occurrence of the password replaced by the mask.
[[nodiscard]] inline QString maskPassword(QString text, const QString &password)
{
    if (!password.isEmpty())
        text.replace(password, PasswordMask);
    return text;
}

// The login as basic authentication sends it: the base64 of "user:password".
[[nodiscard]] inline QString basicCredentials(const QString &user, const QString &password)
{
    return QString::fromLatin1((user + QLatin1Char(':') + password).toUtf8().toBase64());
}

// The text with the password masked, and the login in the form basic
// authentication carries it, which a web interface may echo.
[[nodiscard]] inline QString maskLogin(QString text, const QString &user, const QString &password)
{
    if (!password.isEmpty())
        text = maskPassword(text, basicCredentials(user, password));
    return maskPassword(text, password);
}

} // namespace kestrow
