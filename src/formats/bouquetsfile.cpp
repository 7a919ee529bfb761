/*
 * Reads and writes the provider bouquets of a set in the text "bouquets" format. Each bouquet in
 * the file is its decimal number, its name and then one line per entry, ending with "/"; the list
 * ends with "end". `read` builds the Provider section from the file and needs the set's services
 * loaded first, because each entry is matched to a service by its key. Locks come from the set's
 * kept lock entries or from the parental control options, and the kept ones that were taken are
 * removed at the end. `write` puts out the same layout from the tree.
 */
#include "formats/bouquetsfile.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/reference.h"
#include "core/text.h"
#include "formats/fieldvalidation.h"
#include "formats/linereader.h"
#include "formats/lockfinder.h"
#include "formats/parentalcontrolfile.h"
#include "formats/setdirectory.h"
#include "formats/setfiles.h"

#include <QDir>
#include <QSet>

namespace kestrow {

namespace {

const QString FileName = QStringLiteral("bouquets");

} // namespace

ReadResult BouquetsFile::read(const Context &context, FileSet &set, const SetDirectory &directory)
{
    // The section is made even when the file is absent, so the check for an empty section at the
    // end always has one.
    if (!set.tree().section(Section::Provider))
        set.addSection(Section::Provider);

    int errors = 0;
    const QString label = QDir::toNativeSeparators(directory.path(FileName));
    // The file is read only for a set whose version is 2; for any other version it is skipped and,
    // when present, logged as not read.
    const bool enigma2 = set.info().version != 2;
    if (enigma2 && directory.exists(FileName))
        context.logMsg(
            LogSeverity::Info, QStringLiteral("File % is no part of an Enigma 2 set and was not read"), {label});
    const std::optional<QByteArray> content = enigma2 ? std::nullopt : directory.read(FileName);
    if (content) {
        // The file's line-end style is noted in the set's info.
        set.changeInfo([&](SetInfo &info) { setfiles::noteLineEnd(info.lineEnds, FileName, *content); });
        std::vector<QByteArrayView> lines;
        LineReader reader(*content);
        while (const auto line = reader.next())
            lines.push_back(*line);
        const size_t count = lines.size();
        size_t i = 0;
        // The bouquets start after the first line reading "bouquets"; without one, `i` passes
        // `count` and no bouquet is read.
        while (i < count && text::trimmed(lines[i]) != "bouquets")
            ++i;
        ++i;

        // A line with a path names a file, whatever its numbers say.
        LockFinder<qint32> locks(set.keptLocks(), [](const LockEntry &lock) {
            // Only kept locks of type -3 and SID 18 without a path count, keyed by their TSID,
            // which holds the bouquet number.
            return lock.serviceType == -3 && lock.sid == 18 && lock.path.isEmpty() ? std::optional<qint32>(lock.tsid)
                                                                                   : std::nullopt;
        });
        QSet<qint32> numbersUsed;
        while (i < count) {
            const QByteArrayView numberLine = lines[i++];
            const QByteArrayView numberText = text::trimmed(numberLine);
            if (numberText == "end")
                break;
            if (numberText.isEmpty())
                continue;
            // A blank line between bouquets is passed over, and "end" stops the list even when
            // more lines follow.
            const std::optional<qint32> number = numbers::parseDecimal(numberText);
            if (!number) {
                // Not a bouquet number: the bouquet cannot be placed, so its lines go.
                ReferenceFields whole;
                whole.append(numberText);
                (void)validateFields(context, label, numberLine, "N", whole);
                ++errors;
                // Everything up to and including the next "/" is dropped, so the entries of the
                // unplaced bouquet are not read as numbers.
                while (i < count && text::trimmed(lines[i]) != "/")
                    ++i;
                ++i;
                continue;
            }
            // A number on the last line has no name line after it, and reading stops there.
            if (i >= count)
                break;
            const QByteArrayView name = lines[i++];

            BouquetNode node;
            node.caption = QString::fromUtf8(name);
            node.data.number = *number;
            node.data.locked = locks.take(*number, [&context, &node] {
                return ParentalControlFile::bouquetLock(context.options(), Section::Provider, node.data);
            });
            if (numbersUsed.contains(*number)) {
                // Two bouquets with one number would share their entries and each
                // be saved with both lists; the later one gets a number of its own.
                // A reader runs off the window's thread and asks nobody: when no
                // number is free, the log says so.
                BouquetNodeData fresh;
                if (set.newUserBouquet(Section::Provider, fresh) == FileSet::NewBouquet::Made) {
                    context.logMsg(LogSeverity::Warning,
                        QStringLiteral("Bouquet number % used twice in %: bouquet \"%\" renumbered to %"),
                        {QString::number(*number), label, node.caption, QString::number(fresh.number)});
                    node.data.number = fresh.number;
                } else {
                    context.logMsg(LogSeverity::Error,
                        QStringLiteral("No new bouquet possible. Maximum number of 1000 bouquets is reached."));
                }
                ++errors;
            }
            // The number the bouquet ends up with is recorded, which is the duplicate one when no
            // fresh number could be made.
            numbersUsed.insert(node.data.number);
            const QString &nameAsRead = node.caption;
            // Keys are tracked per bouquet, so the same service may appear in different bouquets.
            QSet<ServiceKey> keys;

            while (i < count) {
                const QByteArrayView line = lines[i++];
                if (text::trimmed(line) == "/")
                    break;
                const ReferenceFields fields = SplitReference(line);
                qint32 values[5] = {};
                // Each entry line needs five hexadecimal fields; a line that fails is logged and
                // counted, and the rest of the bouquet is still read.
                if (!validateFields(context, label, line, "HHHHH", fields, values)) {
                    ++errors;
                    continue;
                }
                // The type is taken from the raw fifth field through `parseTypeField`, not from
                // the hexadecimal value checked above.
                const ServiceKey key {values[0], values[1], values[2], values[3], numbers::parseTypeField(fields[4])};
                if (!context.options().allowDuplicates && keys.contains(key)) {
                    context.logMsg(LogSeverity::Warning,
                        QStringLiteral("Duplicate bouquet not loaded: % type: % (%:%:%:% hex: %:%:%:%)"),
                        {nameAsRead, QString::number(key.type), QString::number(key.sid),
                            QString::number(key.dvbNamespace), QString::number(key.tsid), QString::number(key.onid),
                            QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2]),
                            QString::fromUtf8(fields[3])});
                    ++errors;
                    continue;
                }
                // An entry whose key matches no loaded service cannot be shown, so it is dropped
                // and counted as an error.
                const int serviceRow = set.services().findKey(key);
                if (serviceRow < 0) {
                    context.logMsg(LogSeverity::Warning,
                        QStringLiteral(
                            "Invalid bouquet entry in \"%\" not loaded: SID: %, Namespace: %, TSID: %, NID: %, "
                            "Type: %: Service not found."),
                        {nameAsRead, QString::number(key.sid), QString::number(key.dvbNamespace),
                            QString::number(key.tsid), QString::number(key.onid), QString::number(key.type)});
                    ++errors;
                    continue;
                }
                const Service &service = set.services().at(serviceRow);
                BouquetEntry entry;
                entry.name = service.name();
                entry.sid = key.sid;
                entry.dvbNamespace = key.dvbNamespace;
                entry.tsid = key.tsid;
                entry.onid = key.onid;
                entry.serviceType = key.type;
                entry.serviceId = service.id;
                entry.kind = EntryKind::Service;
                keys.insert(key);
                node.entries.push_back(std::move(entry));
            }
            // A bouquet is appended even when all of its entries were dropped.
            set.appendLoadedBouquet(Section::Provider, std::move(node));
        }
        // Runs once after all bouquets are read, so that every number has had its chance to take a
        // kept lock.
        locks.removeTaken(set);
    }

    // When the file is missing, unread or holds no bouquet, a single bouquet named "Empty" is
    // added, so the section always has at least one child.
    if (set.tree().section(Section::Provider)->children.isEmpty())
        set.appendLoadedBouquet(
            Section::Provider, BouquetNode {QStringLiteral("Empty"), BouquetNodeData {QString(), 1, false}});
    return ReadResult(errors);
}

// The layout is the one `read` expects: the header line, then for each bouquet its number, its
// name and its entries, each bouquet closed by "/", and "end" at the end.
QByteArray BouquetsFile::write(const FileSet &set, const QDateTime &when)
{
    QByteArray out;
    out += "eDVB bouquets /2/\nbouquets\n";
    if (const BouquetSection *providers = set.tree().section(Section::Provider)) {
        // The buffer is reserved from a guess of 32 bytes per entry and 40 per bouquet; the guess
        // only saves reallocations.
        out.reserve(out.size() + set.entryCount(Section::Provider) * 32 + providers->children.size() * 40);
        for (const BouquetNode &node : providers->children) {
            numbers::appendDecimal(out, node.data.number);
            out += '\n';
            out += node.caption.toUtf8();
            out += '\n';
            for (const BouquetEntry &entry : node.entries) {
                // Each entry is written as SID, namespace, TSID and ONID in hexadecimal, padded to
                // 4, 8, 4 and 4 digits, then the type in decimal.
                numbers::appendHex(out, entry.sid, 4, false);
                out += ':';
                numbers::appendHex(out, entry.dvbNamespace, 8, false);
                out += ':';
                numbers::appendHex(out, entry.tsid, 4, false);
                out += ':';
                numbers::appendHex(out, entry.onid, 4, false);
                out += ':';
                numbers::appendDecimal(out, entry.serviceType);
                out += '\n';
            }
            out += "/\n";
        }
    }
    out += "end\n";
    // The edited comment follows the "end" line, where `read` no longer looks.
    out += setfiles::editedComment(when);
    out += '\n';
    return out;
}

} // namespace kestrow
