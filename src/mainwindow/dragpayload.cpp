/*
 * Packs and reads the data of drags inside the window. make stores a short name for the source
 * list under the program's own mime type, and sourceOf maps that name back; both go through
 * nameOf.
 */
#include "mainwindow/dragpayload.h"

#include <QMimeData>

namespace kestrow {

namespace {

QByteArray nameOf(DragSource source)
{
    switch (source) {
    case DragSource::Services: return QByteArrayLiteral("Serv");
    case DragSource::Details: return QByteArrayLiteral("Det");
    case DragSource::Bouquets: return QByteArrayLiteral("Bouq");
    }
    // Reached only for a value outside the enum; this empty name matches no source in sourceOf.
    return {};
}

} // namespace

QString DragPayload::mimeType()
{
    return QStringLiteral("application/x-kestrow-drag-source");
}

QMimeData *DragPayload::make(DragSource source)
{
    auto *data = new QMimeData;
    data->setData(mimeType(), nameOf(source));
    return data;
}

std::optional<DragSource> DragPayload::sourceOf(const QMimeData *data)
{
    if (!data || !data->hasFormat(mimeType()))
        return std::nullopt;
    const QByteArray name = data->data(mimeType());
    // The bytes are compared with each known name rather than parsed, so unknown bytes give
    // nothing.
    for (const DragSource source : {DragSource::Services, DragSource::Details, DragSource::Bouquets}) {
        if (name == nameOf(source))
            return source;
    }
    return std::nullopt;
}

} // namespace kestrow
