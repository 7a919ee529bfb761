#pragma once

#include <QString>

namespace kestrow {

class Context;
class FileSet;
class Settings;

// A set begun in a directory rather than read from one: imports build on it
// when no set is open.
class NewFileSet
{
public:
    // Asks the caller's question, then for the directory (which may be made
    // new), and whether to go on where a set is already stored; then makes
    // the empty set there. False when it ended without a directory.
    static bool prepare(const Context &context, FileSet &set, Settings &settings, const QString &question);
    // The empty Enigma 2 set of a directory: a "Favorites" bouquet in each
    // user section and no providers.
    static void make(FileSet &set, const QString &directory);
};

} // namespace kestrow
