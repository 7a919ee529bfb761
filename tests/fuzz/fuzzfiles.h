#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kestrow::fuzz {

// Inputs that stand for several files are a series of "name NUL content
// NUL"; names that are not bare file names are skipped. Writes the files
// into an empty directory and returns their names.
QStringList writeFiles(const QString &directory, QByteArrayView input);
// Removes every file of the directory.
void clearDirectory(const QString &directory);
// A directory of the fuzzing process, made once and removed at its end.
[[nodiscard]] const QString &scratchDirectory(const QString &name);
// A small services database (version 3, or 2) the bouquet and lock lines
// of the inputs can refer to.
[[nodiscard]] QByteArray smallServices(int version);
// The date the writers put into their files.
[[nodiscard]] QDateTime writtenAt();

} // namespace kestrow::fuzz
