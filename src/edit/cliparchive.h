#pragma once

#include "edit/clipitem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace kestrow {

// The program's own clipboard format beside the fixed block: the items
// whole, with everything the block cannot carry (streams, sub-bouquets,
// long texts, every flag bit, the fields kept as read). A paste prefers it.
class ClipArchive
{
public:
    [[nodiscard]] static QString mimeType();

    [[nodiscard]] static QByteArray encode(const std::vector<ClipItem> &items);
    // Nothing when the data is not in this format, of another version, or
    // damaged anywhere: the paste then reads the block. Texts lose their
    // control characters.
    [[nodiscard]] static std::optional<std::vector<ClipItem>> decode(QByteArrayView data);
};

} // namespace kestrow
