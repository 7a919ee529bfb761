#pragma once

#include <QString>

namespace kestrow {

class Context;
class FileWriter;

// At the open of a directory: a save into it that was cut off (its journal
// is still there) is finished or undone, as the user chooses, before any
// file of the set is read.
class InterruptedSave
{
public:
    // False when the open must not go on: the user chose to leave the
    // directory as it is, or the save could be neither finished nor undone.
    [[nodiscard]] static bool resolve(const Context &context, const QString &directory, FileWriter *writer = nullptr);
};

} // namespace kestrow
