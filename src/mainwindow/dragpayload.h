#pragma once

#include <QString>

#include <optional>

class QMimeData;

namespace kestrow {

// Where a drag inside the main window began: the services list, the
// details list or the bouquet tree. What is dragged is that list's selection.
enum class DragSource { Services, Details, Bouquets };

// The data a drag inside the program carries: only the name of the list it
// came from, under a type of the program's own, so that other programs
// neither offer nor take it.
class DragPayload
{
public:
    [[nodiscard]] static QString mimeType();
    [[nodiscard]] static QMimeData *make(DragSource source);
    // The source named by drag data; nothing for data of any other kind.
    [[nodiscard]] static std::optional<DragSource> sourceOf(const QMimeData *data);
};

} // namespace kestrow
