#pragma once

#include <QString>

namespace kestrow {

// Texts that carry data (names, file contents) are shown as plain text,
// never interpreted as markup.
class PlainText
{
public:
    // A message for a dialog: "~" and carriage returns become line breaks.
    [[nodiscard]] static QString forDialog(const QString &message);
    // A tooltip that shows the text literally: tooltips take markup when
    // they look like it, so the text is escaped and its lines kept.
    [[nodiscard]] static QString toolTip(const QString &message);
    // Whether a tip was made by toolTip().
    [[nodiscard]] static bool isToolTip(const QString &tip);
};

} // namespace kestrow
