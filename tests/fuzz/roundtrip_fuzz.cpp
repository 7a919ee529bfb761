// A whole set made from the input (see fuzzfiles.h) is opened, saved into
// another directory and opened again: the second open must find what the
// first one found.

#include "fuzzdocument.h"
#include "fuzzfiles.h"

#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"

#include <QTextStream>

#include <cstdlib>

using namespace kestrow;

namespace {

// Takes qint64 so every integer field, of whatever type, goes through one short call.
QString number(qint64 value)
{
    return QString::number(value);
}

// What an open found, as comparable lines.
QStringList summary(const FileSet &set)
{
    // The first line holds the version, the version-4 flag, the delivery as 'c' or 's', and the
    // blacklist mode.
    QStringList lines {QStringLiteral("version %1 %2 %3 %4")
                           .arg(number(set.info().version), number(set.info().servicesVersion4),
                               QChar::fromLatin1(set.delivery() == FileSet::Delivery::Cable ? 'c' : 's'),
                               number(set.info().blacklistMode))};
    for (const Service &s : set.services()) {
        QStringList fields {number(s.sid), number(s.dvbNamespace), number(s.tsid), number(s.onid), number(s.type),
            QString::fromUtf8(s.rawName()), QString::fromUtf8(s.package()),
            s.number ? number(*s.number) : QStringLiteral("-"), number(s.videoPid), number(s.audioPid),
            number(s.teletextPid), number(s.pcrPid), number(s.ac3Pid), number(s.ac3Delay()), number(s.pcmDelay()),
            number(s.flags), number(s.lock), QString::fromUtf8(s.otherCache()), QString::fromUtf8(s.keyExtra()),
            QString::fromUtf8(s.transponderExtra())};
        // The transponder is looked up by namespace, tsid and onid; a service whose transponder is
        // missing gets no transponder fields, so a transponder lost on save shows up as a shorter
        // line.
        const int row = set.transponders().find({s.dvbNamespace, s.tsid, s.onid});
        if (row >= 0) {
            const Transponder &t = set.transponders().at(row);
            fields << QChar::fromLatin1(t.delivery) << number(t.frequency) << number(t.symbolRate)
                   << number(t.polarisation) << number(t.fec) << number(t.position) << QString::fromUtf8(t.extra);
        }
        lines.append(QStringLiteral("service ") + fields.join(QLatin1Char('|')));
    }
    // Sections are walked in a fixed order, and absent sections are skipped, so the line order
    // never depends on how the tree is stored.
    for (const Section letter : {Section::Tv, Section::Radio, Section::Provider}) {
        const BouquetSection *section = set.tree().section(letter);
        if (!section)
            continue;
        for (const BouquetNode &node : section->children) {
            lines.append(QStringLiteral("bouquet %1 %2 %3 %4")
                             .arg(QChar::fromLatin1(sectionLetter(letter)), node.caption, node.data.fileName,
                                 number(node.data.locked)));
            // Each kept line is labelled with where it sits, so a line that moves from the head to
            // an entry or to the tail also counts as a difference.
            const auto keptLines = [&lines](const char *where, const QList<QByteArray> &kept) {
                for (const QByteArray &line : kept)
                    lines.append(QStringLiteral("  %1 %2").arg(QLatin1String(where), QString::fromUtf8(line)));
            };
            keptLines("head", node.headLines);
            for (const BouquetEntry &e : node.entries) {
                keptLines("before", e.linesBefore());
                // A save numbers the markers anew, across all bouquets.
                if (e.kind == EntryKind::Marker) {
                    lines.append(QStringLiteral("  m %1 %2").arg(e.name, QString::fromUtf8(e.description())));
                    continue;
                }
                lines.append(
                    QStringLiteral("  %1 %2 %3:%4:%5:%6:%7 %8")
                        .arg(QChar::fromLatin1(kindLetter(e.kind)), e.name, number(e.sid), number(e.dvbNamespace),
                            number(e.tsid), number(e.onid), number(e.serviceType), QString::fromUtf8(e.description())));
            }
            keptLines("tail", node.tailLines);
        }
    }
    // A save writes the kept lock lines in the lock table's ordering, so
    // they are compared whatever their order.
    QStringList locks;
    for (const LockEntry &l : set.keptLocks()) {
        locks.append(QStringLiteral("lock %1:%2:%3:%4:%5:%6:%7 %8 %9")
                         .arg(number(l.referenceType), number(l.referenceFlags), number(l.serviceType), number(l.sid),
                             number(l.tsid), number(l.onid), number(l.dvbNamespace), QString::fromUtf8(l.path),
                             QString::fromUtf8(l.fileName)));
    }
    locks.sort();
    lines += locks;
    return lines;
}

// The loader needs the document's settings as well as its context, so each open uses a whole
// FuzzDocument.
bool open(FuzzDocument &doc, const QString &directory)
{
    return FileSetLoader::open(doc.context, doc.set, doc.settings, directory);
}

// Prints the finding and aborts, because libFuzzer records an input as failing only when the
// process crashes.
[[noreturn]] void fail(const QString &what, const QString &first, const QString &second)
{
    QTextStream(stderr) << what << "\n first:  " << first << "\n second: " << second << Qt::endl;
    std::abort();
}

} // namespace

// The first open decides whether the input is a set at all. After that, saving must succeed, the
// saved copy must open, its line ends must agree, and its summary must match line for line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString &source = fuzz::scratchDirectory(QStringLiteral("source"));
    const QString &saved = fuzz::scratchDirectory(QStringLiteral("saved"));
    (void)fuzz::writeFiles(source, QByteArrayView(data, static_cast<qsizetype>(size)));
    // The saved directory is emptied here so that the second open sees only what this save wrote.
    fuzz::clearDirectory(saved);

    FuzzDocument first;
    if (!open(first, source))
        return 0;
    // SaveAs gets its target from QuietUi::selectDirectory, which hands back this preset
    // directory.
    first.ui.setDirectoryAnswer(saved);
    if (!FileSetSaver::SaveAs(first.context, first.set, first.settings))
        fail(QStringLiteral("a set that opened could not be saved"), first.log.entries().back().text, QString());

    FuzzDocument second;
    if (!open(second, saved))
        fail(QStringLiteral("the saved set does not open"), QString(), second.log.entries().back().text);
    // Every file both opens read has the line ends the first one found.
    for (auto it = first.set.info().lineEnds.cbegin(); it != first.set.info().lineEnds.cend(); ++it) {
        // A file that only one of the two opens read is not compared.
        const auto again = second.set.info().lineEnds.constFind(it.key());
        if (again != second.set.info().lineEnds.cend() && *again != *it)
            fail(QStringLiteral("%1 was saved with other line ends").arg(it.key()), QString::fromLatin1(it->toHex()),
                QString::fromLatin1(again->toHex()));
    }
    const QStringList a = summary(first.set);
    const QStringList b = summary(second.set);
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        if (a.value(i) != b.value(i))
            fail(QStringLiteral("the second open differs from the first at line %1").arg(i), a.value(i), b.value(i));
    }
    return 0;
}
