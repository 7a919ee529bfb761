#pragma once

#include "core/entryid.h"

#include <QString>

#include <optional>

namespace kestrow {

class Context;
class EditHistory;

// Markers in the user bouquet on show: inserted and edited by hand, or put
// by the program wherever the satellite or the package changes. Each
// function asks what it must before anything changes and pushes one
// command on the history (none when nothing changes or the user cancels).
// Provider bouquets get no markers.
class MarkerCommands
{
public:
    // Asks for the text and inserts a marker before the entry. Returns the
    // new marker.
    static std::optional<EntryId> insertMarker(const Context &context, EditHistory &history, EntryId before);
    // Asks for the marker's new text, offering the one it has.
    static bool editMarker(const Context &context, EditHistory &history, EntryId marker);
    // Markers "-- <satellite> --" before every entry whose satellite differs
    // from the entry before it. Returns how many were inserted.
    static int insertAtSatelliteChanges(const Context &context, EditHistory &history);
    // Markers "-- <package> --" before every entry whose package differs
    // from the entry before it. Returns how many were inserted.
    static int insertAtPackageChanges(const Context &context, EditHistory &history);

    // The marker text as the user typed it, made fit for a bouquet file.
    [[nodiscard]] static QString typedText(const QString &text);
};

} // namespace kestrow
