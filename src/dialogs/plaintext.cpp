/*
 * Turns message text into line-broken plain text for dialogs, and into HTML for tooltips.
 */
#include "dialogs/plaintext.h"

namespace kestrow {

QString PlainText::forDialog(const QString &message)
{
    QString text = message;
    // Windows line ends go first; otherwise each "\r\n" would become two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('~'), QLatin1Char('\n'));
    return text;
}

QString PlainText::toolTip(const QString &message)
{
    // An empty message gives an empty string, so no tooltip is shown.
    if (message.isEmpty())
        return {};
    QString escaped = forDialog(message).toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    // Escaping comes before the <br> tags are added, and pre white space keeps runs of spaces and
    // stops the lines from wrapping.
    return QLatin1String("<p style='white-space:pre'>") + escaped + QLatin1String("</p>");
}

} // namespace kestrow
