#pragma once

#include "core/context.h"
#include "core/fileset.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/satellitetransponder.h"
#include "core/table.h"
#include "support/scriptedui.h"

#include <QByteArray>
#include <QDir>
#include <QMap>
#include <QString>
#include <QStringList>

namespace kestrow::test {

// A document with the context its commands reach the user through: the
// log, messages and a scripted Ui.
struct TestSet
{
    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    Context context {log, messages, ui};
    FileSet set;
    // A satellites file's transponders, for the readers and editors that take one.
    Table<SatelliteTransponder> transponders;

    // Every log line as "Severity Text".
    [[nodiscard]] QStringList logLines() const;
    [[nodiscard]] bool logContains(const QString &text) const;
};

// The folder of real-world sets, or empty when it is not there.
[[nodiscard]] QString corpusDir();
// Folders of the corpus that hold a set (a services database or bouquets).
[[nodiscard]] QStringList corpusSets();

// Writes a file (creating folders); fails the test when it cannot.
void writeFile(const QString &path, const QByteArray &content);
[[nodiscard]] QByteArray readFile(const QString &path);
// The text without the lines that carry the date of writing.
[[nodiscard]] QByteArray withoutDateLines(const QByteArray &text);
// The files of a directory by name, without the lines that carry the date.
[[nodiscard]] QMap<QString, QByteArray> filesOf(const QString &directory);

} // namespace kestrow::test
