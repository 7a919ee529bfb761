#pragma once

#include "edit/clipitem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace kestrow {

// The clipboard block every copy of the program reads and writes: a 32-bit
// little-endian size (n × 320 + 4) followed by n records of 320 bytes. Other
// copies of the program (older ones included) exchange services and entries
// through it, so its layout is fixed.
class ClipBlock
{
public:
    static constexpr int RecordSize = 320;

    // The name the block is registered under.
    [[nodiscard]] static QString formatName();
    // The MIME type that carries the block: on Windows the clipboard format
    // registered under that name, elsewhere the name itself.
    [[nodiscard]] static QString mimeType();

    // The block of the items it can carry: services, entries named in the
    // bouquet, entries without a service and markers. Streams and
    // sub-bouquets have no record kind and are left out; texts longer than
    // their fields are cut at a character, flags keep their seven low bits.
    [[nodiscard]] static QByteArray encode(const std::vector<ClipItem> &items);
    // The items of a block, whoever wrote it. The count is taken from the
    // stored size and never goes past the bytes there are; a record with an
    // unknown kind or a length byte over its field is passed over; texts lose
    // their control characters.
    [[nodiscard]] static std::vector<ClipItem> decode(QByteArrayView block);
};

} // namespace kestrow
