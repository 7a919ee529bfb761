#pragma once

#include <QString>

namespace kestrow {

class Context;
class FileSet;

// A set begun from nothing, for an import when no set is open.
class NewFileSet
{
public:
    // Makes the set an empty one of `directory`: no services, and the
    // bouquet tree of TV User Bouquets and Radio User Bouquets with one
    // "Favorites" bouquet each, before the Providers.
    static void prepare(const Context &context, FileSet &set, const QString &directory);
};

} // namespace kestrow
