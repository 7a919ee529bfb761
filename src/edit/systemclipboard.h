#pragma once

#include "edit/clipitem.h"

#include <optional>
#include <vector>

class QMimeData;

namespace kestrow {

// The items of a copy on the system clipboard, where other running copies of
// the program find them: the fixed block for every copy, and the program's
// own format beside it for this one and later ones.
class SystemClipboard
{
public:
    // False when there is no clipboard to take them.
    static bool put(const std::vector<ClipItem> &items);
    // The items on the clipboard; nothing when it holds neither format.
    [[nodiscard]] static std::optional<std::vector<ClipItem>> items();
    // The clipboard holds a copy the program can paste.
    [[nodiscard]] static bool holdsItems();

    // The same for clipboard data in hand.
    [[nodiscard]] static QMimeData *mimeData(const std::vector<ClipItem> &items);
    [[nodiscard]] static std::optional<std::vector<ClipItem>> itemsOf(const QMimeData *data);
    [[nodiscard]] static bool holdsItems(const QMimeData *data);
};

} // namespace kestrow
