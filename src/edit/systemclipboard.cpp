/*
 * Moves copied items between the program and the system clipboard in two formats: ClipArchive's
 * encoding, always written, and ClipBlock's, written only when it has content. Reading prefers the
 * archive and falls back to the block when the archive is absent or does not decode. Functions
 * without data in hand reach the clipboard through clipboard(), which is null unless the
 * application is a QGuiApplication; they then return false or nothing.
 */
#include "edit/systemclipboard.h"

#include "edit/clipblock.h"
#include "edit/cliparchive.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kestrow {

namespace {

QClipboard *clipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

QMimeData *SystemClipboard::mimeData(const std::vector<ClipItem> &items)
{
    auto *data = new QMimeData;
    data->setData(ClipArchive::mimeType(), ClipArchive::encode(items));
    const QByteArray block = ClipBlock::encode(items);
    // A copy of streams or sub-bouquets only has nothing for the block.
    if (block.size() > 4)
        data->setData(ClipBlock::mimeType(), block);
    return data;
}

std::optional<std::vector<ClipItem>> SystemClipboard::itemsOf(const QMimeData *data)
{
    if (!data)
        return std::nullopt;
    if (data->hasFormat(ClipArchive::mimeType())) {
        if (std::optional<std::vector<ClipItem>> items = ClipArchive::decode(data->data(ClipArchive::mimeType())))
            return items;
    }
    if (data->hasFormat(ClipBlock::mimeType()))
        return ClipBlock::decode(data->data(ClipBlock::mimeType()));
    return std::nullopt;
}

bool SystemClipboard::holdsItems(const QMimeData *data)
{
    return data && (data->hasFormat(ClipArchive::mimeType()) || data->hasFormat(ClipBlock::mimeType()));
}

bool SystemClipboard::put(const std::vector<ClipItem> &items)
{
    QClipboard *board = clipboard();
    // An empty copy leaves the clipboard as it was.
    if (!board || items.empty())
        return false;
    // The clipboard takes ownership of the new QMimeData.
    board->setMimeData(mimeData(items));
    return true;
}

std::optional<std::vector<ClipItem>> SystemClipboard::items()
{
    const QClipboard *board = clipboard();
    return board ? itemsOf(board->mimeData()) : std::nullopt;
}

bool SystemClipboard::holdsItems()
{
    const QClipboard *board = clipboard();
    return board && holdsItems(board->mimeData());
}

} // namespace kestrow
