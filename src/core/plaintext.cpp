/*
 * Turns message text into plain dialog text and into tooltips that are shown literally. Each
 * tooltip starts with a fixed paragraph tag, which is how isToolTip recognises it later.
 */
#include "core/plaintext.h"

namespace kestrow {

namespace {

const QLatin1String ToolTipStart("<p style='white-space:pre'>");

} // namespace

QString PlainText::forDialog(const QString &message)
{
    QString text = message;
    // CR LF is replaced first, so the pair becomes one line break and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('~'), QLatin1Char('\n'));
    return text;
}

QString PlainText::toolTip(const QString &message)
{
    // An empty text stays empty, so it is never taken for a tooltip.
    if (message.isEmpty())
        return {};
    // Line breaks are normalised before escaping, so the "<br>" added next is the only markup
    // besides the wrapper, and white-space:pre keeps runs of spaces.
    QString escaped = forDialog(message).toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return ToolTipStart + escaped + QLatin1String("</p>");
}

bool PlainText::isToolTip(const QString &tip)
{
    return tip.startsWith(ToolTipStart);
}

} // namespace kestrow
