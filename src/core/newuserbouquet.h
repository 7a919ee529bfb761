#pragma once

#include "core/section.h"

#include <QSet>
#include <QString>

namespace kestrow {

class Context;
class FileSet;
struct BouquetNodeData;

// A free file name and number for a new bouquet of the section
// (FileSet::newUserBouquet); when every one is taken, the user is told so
// and the result is false.
[[nodiscard]] bool newUserBouquet(const Context &context, const FileSet &set, Section section, BouquetNodeData &result,
    const QSet<qint32> &alsoTaken = {}, const QSet<QString> &alsoTakenFiles = {});

} // namespace kestrow
