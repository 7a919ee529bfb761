/*
 * Compares an original channel-list set directory with the set the program saved from it, and
 * records each difference as a file, a place, a kind and a detail. The constructor runs every
 * comparison in turn: the services database (and lamedb5 against the saved lamedb), the bouquet
 * index files and each bouquet they name, the provider bouquets, the three parental-control lists,
 * satellites.xml, and files that only the saved set has. It then drops the differences that the
 * program's default bouquets explain. Files are found in the original by exact name or without
 * regard to case, but a saved copy must carry the exact name. report and kinds only read the
 * collected list.
 */
#include "support/setcomparer.h"

#include "support/alignment.h"
#include "support/bouquetfile.h"
#include "support/servicesdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace kestrow::test {

namespace {

// The UTF-8 byte order mark, removed from the front of a parental-control list before its lines
// are read.
const QByteArray ByteOrderMark("\xEF\xBB\xBF");

// A file of a set directory: the exact name first, then one that differs
// only in case, as the program finds the files of a set.
QString findFile(const QString &directory, const QString &name)
{
    // Returns an empty string when neither an exact nor a case-insensitive match exists; callers
    // test isEmpty to mean the file is not part of the set.
    const QDir dir(directory);
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    // Only regular files count, and the first entry that matches without regard to case wins.
    for (const QString &entry : dir.entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so it compares like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Text for a report: quoted, control characters made visible, long texts cut.
QString visible(const QString &text, bool cutInFront = false)
{
    QString out;
    for (const QChar c : text) {
        // The ranges below are the C0 controls, DEL and the C1 controls, all below 0x100, so two
        // hex digits always suffice; for example, a tab becomes \x09.
        const ushort u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0))
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    // The text is cut to 97 characters plus "...", 100 in all; escapes count toward the length.
    if (out.size() > 100)
        out = out.left(97) + QStringLiteral("...");
    // cutInFront adds a leading "..." inside the quotes to show that the text starts at a later
    // position.
    return QLatin1Char('"') + (cutInFront ? QStringLiteral("...") : QString()) + out + QLatin1Char('"');
}

QString shown(const QByteArray &bytes)
{
    return visible(QString::fromUtf8(bytes));
}

// "before" became "after", long texts shown from a little before where they part.
QString became(const QByteArray &before, const QByteArray &after)
{
    const QString a = QString::fromUtf8(before);
    const QString b = QString::fromUtf8(after);
    // same counts the characters both texts share from the start.
    qsizetype same = 0;
    while (same < a.size() && same < b.size() && a.at(same) == b.at(same))
        ++same;
    // The common start is skipped only when it is longer than 60 characters, and 20 of its
    // characters are kept for context: texts that part at 80 are both shown from 60, each with a
    // leading "...".
    const qsizetype from = same > 60 ? same - 20 : 0;
    return visible(a.mid(from), from > 0) + QStringLiteral(" became ") + visible(b.mid(from), from > 0);
}

// The entries of a parental-control file with their line numbers.
QList<std::pair<QByteArray, int>> lockLines(QByteArray content)
{
    if (content.startsWith(ByteOrderMark))
        content.remove(0, ByteOrderMark.size());
    QList<std::pair<QByteArray, int>> lines;
    const QList<QByteArray> all = content.split('\n');
    // Line numbers are 1-based positions in the split content and are kept even though blank lines
    // are skipped, so a report points at the real line.
    for (qsizetype i = 0; i < all.size(); ++i) {
        QByteArray line = all.at(i);
        // Lines ending in CRLF compare like lines ending in LF.
        if (line.endsWith('\r'))
            line.chop(1);
        // Blank or whitespace-only lines are not entries; a kept line is not trimmed, so its other
        // whitespace still counts in comparisons.
        if (!line.trimmed().isEmpty())
            lines.append({line, static_cast<int>(i + 1)});
    }
    return lines;
}

// The parental-control lists, compared one by one; they are also the only files findAddedFiles
// accepts without a report when they hold no entries.
const QStringList LockFiles {
    QStringLiteral("blacklist"), QStringLiteral("whitelist"), QStringLiteral("services.locked")};

QString at(const QString &label, int line)
{
    return QStringLiteral("%1 %2").arg(label).arg(line);
}

QString at(const QString &beforeLabel, int line, const QString &afterLabel, int savedLine)
{
    return at(beforeLabel, line) + QStringLiteral(", ") + at(afterLabel, savedLine);
}

QString joined(const QList<QByteArray> &items)
{
    QStringList texts;
    for (const QByteArray &item : items)
        texts.append(QString::fromUtf8(item));
    // Entries are shown unquoted, separated by a comma and a space.
    return texts.join(QStringLiteral(", "));
}

// What one sorted list holds that the other lacks, and the other way round.
std::pair<QList<QByteArray>, QList<QByteArray>> multisetDifference(
    const QList<QByteArray> &before, const QList<QByteArray> &after)
{
    std::pair<QList<QByteArray>, QList<QByteArray>> result;
    // std::set_difference needs both lists sorted, as the Provider lists are, and it keeps
    // multiplicity: before {a, a, b} and after {a, c} give lost {a, b} and added {c}.
    std::set_difference(before.cbegin(), before.cend(), after.cbegin(), after.cend(), std::back_inserter(result.first));
    std::set_difference(
        after.cbegin(), after.cend(), before.cbegin(), before.cend(), std::back_inserter(result.second));
    return result;
}

// The data of a transponder as compared: numbers by value; in the lamedb5
// comparison an s line's MIS/PLS values -1:0:1 without T2MI values count as absent.
QByteArray transponderData(const ServicesDatabase::Transponder &t, bool lamedb5)
{
    QList<QByteArray> fields;
    // Each field goes through normalDecimal, so numbers written differently but equal in value
    // compare as equal.
    for (const QByteArray &field : t.fields)
        fields.append(ServicesDatabase::normalDecimal(field));
    // Only when lamedb5 is the saved side: an s line with exactly 14 fields whose last three read
    // -1, 0, 1 is cut to its first 11 fields. It then matches the same transponder written without
    // those three values.
    if (lamedb5 && t.letter == "s" && fields.size() == 14 && fields.mid(11) == QList<QByteArray> {"-1", "0", "1"})
        fields.resize(11);
    // The letter stays in front, so a change of transponder letter counts as a change of data.
    return t.letter + ' ' + fields.join(':');
}

QByteArray written(const ServicesDatabase::Transponder &t)
{
    // The fields as written, without normalizing, used only for report text.
    return t.letter + ' ' + t.fields.join(':');
}

} // namespace

SetComparer::SetComparer(const QString &original, const QString &saved)
    : m_original(original)
    , m_saved(saved)
{
    // Order matters: each compare step only appends to m_differences, and allowDefaultBouquets
    // must run last because it removes entries from what the others found.
    compareServicesDatabase();
    // One visited list serves all four index files, so a bouquet named by several of them, or by
    // itself, is compared only once.
    QStringList visited;
    for (const QString &index : {QStringLiteral("bouquets.tv"), QStringLiteral("bouquets.radio"),
             QStringLiteral("userbouquets.tv.epl"), QStringLiteral("userbouquets.radio.epl")})
        compareBouquet(index, true, visited);
    compareProviderBouquets();
    for (const QString &list : LockFiles)
        compareParentalControl(list);
    compareSatellites();
    findAddedFiles();
    allowDefaultBouquets();
}

// A section without a bouquet gets the program's default one when the set
// is opened, and a save writes it: the user bouquet "Favorites"
// (userbouquet.ace00.tv or .radio, named in its index) and the provider
// bouquet "Empty". That adds to the set and takes nothing from it.
void SetComparer::allowDefaultBouquets()
{
    QStringList defaults;
    // A default bouquet counts only when the original has no such file and the saved set has it,
    // named "#NAME Favorites" and with no items.
    for (const QString &name : {QStringLiteral("userbouquet.ace00.tv"), QStringLiteral("userbouquet.ace00.radio")}) {
        const QString path = QDir(m_saved).filePath(name);
        if (!findFile(m_original, name).isEmpty() || !QFileInfo::exists(path))
            continue;
        const BouquetFile file = BouquetFile::parse(contentOf(path));
        if (file.name == "#NAME Favorites" && file.items.isEmpty())
            defaults.append(name);
    }
    // True when a report text mentions the file name of any default bouquet anywhere in it.
    const auto namesDefault = [&defaults](const QString &text) {
        return std::any_of(
            defaults.cbegin(), defaults.cend(), [&text](const QString &name) { return text.contains(name); });
    };
    // An index the original lacks that names only default bouquets.
    QStringList addedIndexes;
    for (const QString &index : {QStringLiteral("bouquets.tv"), QStringLiteral("bouquets.radio"),
             QStringLiteral("userbouquets.tv.epl"), QStringLiteral("userbouquets.radio.epl")}) {
        const QString path = QDir(m_saved).filePath(index);
        // The same rule as above: only indexes that the save created are considered.
        if (!findFile(m_original, index).isEmpty() || !QFileInfo::exists(path))
            continue;
        const BouquetFile file = BouquetFile::parse(contentOf(path));
        // std::all_of is true when there are no items, so an added index with no entries is
        // accepted as well.
        const bool onlyDefaults
            = std::all_of(file.items.cbegin(), file.items.cend(), [&](const BouquetFile::Item &item) {
                  return namesDefault(QString::fromUtf8(item.shown())) || item.text.startsWith("#TYPE");
              });
        if (onlyDefaults)
            addedIndexes.append(index);
    }
    bool emptyProviderBouquet = false;
    // The lines of the empty provider bouquet can be the default one only when the original has a
    // provider-bouquets file with no "Empty" right after a newline; without an original file this
    // stays false.
    if (const QString path = findFile(m_original, QStringLiteral("bouquets")); !path.isEmpty())
        emptyProviderBouquet = !contentOf(path).contains("\nEmpty");
    // One pass removes added default files and indexes, bouquet lines that name a default bouquet
    // (or a #TYPE 16385 line when any default exists), and the three lines of the "Empty" provider
    // bouquet. Those details are quoted by shown, which is why the comparisons include quotes.
    m_differences.removeIf([&](const Difference &d) {
        if (d.kind == QStringLiteral("file added"))
            return defaults.contains(d.file) || addedIndexes.contains(d.file);
        if (d.kind == QStringLiteral("bouquet entry added") || d.kind == QStringLiteral("line added"))
            return namesDefault(d.detail) || (d.detail.contains(QStringLiteral("#TYPE 16385")) && !defaults.isEmpty());
        if (d.kind == QStringLiteral("provider bouquet line added") && d.file == QStringLiteral("bouquets"))
            return emptyProviderBouquet
                && (d.detail == QStringLiteral("\"1\"") || d.detail == QStringLiteral("\"Empty\"")
                    || d.detail == QStringLiteral("\"/\""));
        return false;
    });
}

QStringList SetComparer::report(int shown) const
{
    // Files are listed in the order of their first difference, not sorted.
    QStringList files;
    for (const Difference &d : m_differences) {
        if (!files.contains(d.file))
            files.append(d.file);
    }
    QStringList texts;
    for (const QString &file : files) {
        // A QMap gives the per-kind summary in key order, for example "bouquets.tv: 3
        // difference(s): line added 1, line lost 2".
        QMap<QString, int> counts;
        QStringList lines;
        for (const Difference &d : m_differences) {
            if (d.file != file)
                continue;
            ++counts[d.kind];
            // At most `shown` lines are listed per file; the counts still include every
            // difference.
            if (lines.size() < shown)
                lines.append(QStringLiteral("  ") + (d.where.isEmpty() ? QString() : d.where + QStringLiteral(": "))
                    + d.kind + QStringLiteral(": ") + d.detail);
        }
        int total = 0;
        QStringList summary;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            summary.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
            total += it.value();
        }
        QString text
            = QStringLiteral("%1: %2 difference(s): %3\n").arg(file).arg(total).arg(summary.join(QStringLiteral(", ")));
        text += lines.join(QLatin1Char('\n'));
        // For example, 12 differences with shown set to 10 end in "... and 2 more".
        if (total > lines.size())
            text += QStringLiteral("\n  ... and %1 more").arg(total - lines.size());
        texts.append(text);
    }
    return texts;
}

QMap<QString, int> SetComparer::kinds() const
{
    // Totals over all files, keyed by kind alone.
    QMap<QString, int> counts;
    for (const Difference &d : m_differences)
        ++counts[d.kind];
    return counts;
}

void SetComparer::add(const QString &file, const QString &where, const QString &kind, const QString &detail)
{
    // Every compare method records its differences through this one call.
    m_differences.append({file, where, kind, detail});
}

void SetComparer::compareServicesDatabase()
{
    // lamedb is preferred; the name services is tried only when the original has no lamedb.
    QString name = QStringLiteral("lamedb");
    QString path = findFile(m_original, name);
    if (path.isEmpty()) {
        name = QStringLiteral("services");
        path = findFile(m_original, name);
    }
    if (path.isEmpty())
        return;
    // The saved copy is looked up under the original's name exactly, so a saved file that differs
    // only in case counts as missing.
    const QString savedPath = QDir(m_saved).filePath(name);
    if (!QFileInfo::exists(savedPath)) {
        add(name, QString(), QStringLiteral("file missing"), QStringLiteral("the services database was not written"));
        return;
    }
    // Parsed once and used twice: once against the original, and once as the base for the lamedb5
    // check.
    const ServicesDatabase saved = ServicesDatabase::parse(contentOf(savedPath));
    compareDatabases(
        name, ServicesDatabase::parse(contentOf(path)), saved, QStringLiteral("line"), QStringLiteral("saved line"));

    // lamedb5 is written from the same data as lamedb: it must say the same.
    if (findFile(m_original, QStringLiteral("lamedb5")).isEmpty())
        return;
    const QString lamedb5 = QStringLiteral("lamedb5 (against the saved lamedb)");
    const QString saved5 = QDir(m_saved).filePath(QStringLiteral("lamedb5"));
    if (!QFileInfo::exists(saved5)) {
        add(lamedb5, QString(), QStringLiteral("file missing"), QStringLiteral("lamedb5 was not written"));
        return;
    }
    const ServicesDatabase after = ServicesDatabase::parse(contentOf(saved5));
    if (after.version != "5")
        add(lamedb5, at(QStringLiteral("lamedb5 line"), 1), QStringLiteral("header changed"), shown(after.header));
    // The saved lamedb is the reference here, not the original, so differences the lamedb
    // comparison already found are not reported twice.
    compareDatabases(lamedb5, saved, after, QStringLiteral("lamedb line"), QStringLiteral("lamedb5 line"));
}

void SetComparer::compareDatabases(const QString &file, const ServicesDatabase &before, const ServicesDatabase &after,
    const QString &beforeLabel, const QString &afterLabel)
{
    // The original side is checked first. One unreadable file ends the comparison with a single
    // difference, because nothing else could be matched.
    for (const ServicesDatabase *db : {&before, &after}) {
        if (!db->error.isEmpty()) {
            add(file, QString(), QStringLiteral("file unreadable"),
                (db == &before ? beforeLabel : afterLabel) + QStringLiteral(" file: ") + db->error);
            return;
        }
    }
    // For example, headers whose versions read 4 and 3 give one "header changed" showing both
    // header texts.
    if (!after.oneLineRecords && before.version != after.version) {
        add(file, at(beforeLabel, 1, afterLabel, 1), QStringLiteral("header changed"),
            became(before.header, after.header));
    }
    compareTransponders(file, before, after, beforeLabel, afterLabel);
    compareServices(file, before, after, beforeLabel, afterLabel);
}

void SetComparer::compareTransponders(const QString &file, const ServicesDatabase &before,
    const ServicesDatabase &after, const QString &beforeLabel, const QString &afterLabel)
{
    // The lamedb5 rule of transponderData applies only when the saved side has one-line records.
    const bool lamedb5 = after.oneLineRecords;
    // Keyed by the normal key; the pointers stay valid because `after` is not changed while they
    // are used. With duplicate keys, the last transponder wins.
    QHash<QByteArray, const ServicesDatabase::Transponder *> saved;
    for (const ServicesDatabase::Transponder &t : after.transponders)
        saved.insert(t.key, &t);
    // Counts the original's services per transponder key, to decide whether a lost transponder
    // matters.
    QHash<QByteArray, int> users;
    for (const ServicesDatabase::Service &s : before.services)
        ++users[s.transponder];
    QSet<QByteArray> known;
    for (const ServicesDatabase::Transponder &t : before.transponders) {
        known.insert(t.key);
        const ServicesDatabase::Transponder *match = saved.value(t.key);
        if (!match) {
            // A transponder that no original service uses may vanish without a report; one in use
            // is reported with its count, for example "used by 3 service(s)".
            if (users.value(t.key) > 0) {
                add(file, at(beforeLabel, t.line), QStringLiteral("transponder lost"),
                    QStringLiteral("%1 %2, used by %3 service(s)")
                        .arg(QString::fromUtf8(t.keyText), shown(written(t)))
                        .arg(users.value(t.key)));
            }
            continue;
        }
        // Transponders are compared by normalized data, while the report shows both lines as
        // written.
        if (transponderData(t, lamedb5) != transponderData(*match, lamedb5)) {
            add(file, at(beforeLabel, t.line, afterLabel, match->line), QStringLiteral("transponder changed"),
                QString::fromUtf8(t.keyText) + QLatin1Char(' ') + became(written(t), written(*match)));
        }
    }
    // Every saved transponder whose key the original lacks is reported, whether used or not.
    for (const ServicesDatabase::Transponder &t : after.transponders) {
        if (!known.contains(t.key)) {
            add(file, at(afterLabel, t.line), QStringLiteral("transponder added"),
                QString::fromUtf8(t.keyText) + QLatin1Char(' ') + shown(written(t)));
        }
    }
}

void SetComparer::compareServices(const QString &file, const ServicesDatabase &before, const ServicesDatabase &after,
    const QString &beforeLabel, const QString &afterLabel)
{
    // keys[0] holds the original's keys and keys[1] the saved database's, each index-aligned with
    // its service list.
    QList<QByteArray> keys[2];
    // A service written with another key keeps its transponder and name.
    Alignment::Relation sameService;
    for (const ServicesDatabase::Service &s : before.services) {
        keys[0].append(s.key);
        // A newline joins transponder and name in the relation text, so neither can run into the
        // other.
        sameService.original.append(s.transponder + '\n' + s.name);
    }
    for (const ServicesDatabase::Service &s : after.services) {
        keys[1].append(s.key);
        sameService.saved.append(s.transponder + '\n' + s.name);
    }
    // The result pairs indices of before.services and after.services as kept, changed or moved,
    // and lists the unpaired ones as lost or added; each index below is used with at() on these
    // lists.
    const Alignment alignment = Alignment::of(keys[0], keys[1], {sameService});
    const auto service = [](const ServicesDatabase::Service &s) {
        return QString::fromUtf8(s.keyText) + QLatin1Char(' ') + shown(s.name);
    };
    const auto compareEntries = [&](const QString &where, const ServicesDatabase::Service &a, const QString &what,
                                    const QList<QByteArray> &was, const QList<QByteArray> &now) {
        // Nothing is reported when both the lost and the added lists are empty.
        const auto [lost, added] = multisetDifference(was, now);
        if (lost.isEmpty() && added.isEmpty())
            return;
        // The kind tells which sides hold entries: only lost gives for example "CAIDs lost", and
        // both give "CAIDs changed" with detail "lost C:0500; added C:0b00".
        const QString change = added.isEmpty() ? QStringLiteral(" lost")
            : lost.isEmpty()                   ? QStringLiteral(" added")
                                               : QStringLiteral(" changed");
        QStringList parts;
        if (!lost.isEmpty())
            parts.append(QStringLiteral("lost ") + joined(lost));
        if (!added.isEmpty())
            parts.append(QStringLiteral("added ") + joined(added));
        add(file, where, what + change, service(a) + QStringLiteral(": ") + parts.join(QStringLiteral("; ")));
    };

    // A changed pair is reported as a key change and is still compared field by field below.
    for (const auto &[i, j] : alignment.changed) {
        const ServicesDatabase::Service &a = before.services.at(i);
        const ServicesDatabase::Service &b = after.services.at(j);
        add(file, at(beforeLabel, a.line, afterLabel, b.line), QStringLiteral("service key changed"),
            service(a) + QStringLiteral(" became ") + QString::fromUtf8(b.keyText));
    }
    // The content of each paired service is compared, whether kept, changed or moved; moved pairs
    // are also reported as moved after this loop.
    for (const auto &[i, j] : alignment.kept + alignment.changed + alignment.moved) {
        const ServicesDatabase::Service &a = before.services.at(i);
        const ServicesDatabase::Service &b = after.services.at(j);
        const QString where = at(beforeLabel, a.line, afterLabel, b.line);
        if (a.name != b.name)
            add(file, where, QStringLiteral("name changed"),
                QString::fromUtf8(a.keyText) + QLatin1Char(' ') + became(a.name, b.name));
        // An absent "p:" and an empty package compare equal, because the parse reads both as
        // empty.
        if (a.provider.package != b.provider.package) {
            add(file, where, QStringLiteral("package changed"),
                service(a) + QStringLiteral(": ") + became(a.provider.package, b.provider.package));
        }
        compareEntries(where, a, QStringLiteral("cache entries"), a.provider.cache, b.provider.cache);
        compareEntries(where, a, QStringLiteral("CAIDs"), a.provider.caids, b.provider.caids);
        compareEntries(where, a, QStringLiteral("flags"), a.provider.flags, b.provider.flags);
        compareEntries(where, a, QStringLiteral("provider entries"), a.provider.other, b.provider.other);
    }
    for (const auto &[i, j] : alignment.moved) {
        add(file, at(beforeLabel, before.services.at(i).line, afterLabel, after.services.at(j).line),
            QStringLiteral("service moved"), service(before.services.at(i)));
    }
    for (const int i : alignment.lost)
        add(file, at(beforeLabel, before.services.at(i).line), QStringLiteral("service lost"),
            service(before.services.at(i)));
    for (const int j : alignment.added)
        add(file, at(afterLabel, after.services.at(j).line), QStringLiteral("service added"),
            service(after.services.at(j)));
}

void SetComparer::compareBouquet(const QString &name, bool index, QStringList &visited)
{
    // The name is marked before the file is looked up, so a file absent from the original is not
    // tried again, and cycles of bouquets that name each other end.
    if (visited.contains(name))
        return;
    visited.append(name);
    const QString path = findFile(m_original, name);
    if (path.isEmpty())
        return;
    const BouquetFile before = BouquetFile::parse(contentOf(path));
    const QString savedPath = QDir(m_saved).filePath(name);
    // The saved copy needs the exact name; a saved file that differs only in case is mentioned in
    // the detail, for example "12 item(s) not written, but USERBOUQUET.A.TV was".
    if (!QFileInfo::exists(savedPath)) {
        const QString other = findFile(m_saved, name);
        add(name, QString(), QStringLiteral("file missing"),
            QStringLiteral("%1 item(s) not written").arg(before.items.size())
                + (other.isEmpty() ? QString() : QStringLiteral(", but %1 was").arg(QFileInfo(other).fileName())));
    } else {
        compareBouquetItems(name, before, BouquetFile::parse(contentOf(savedPath)));
    }

    // The files this one names belong to the set too.
    for (const BouquetFile::Item &item : before.items) {
        // index is true only for the four top-level index files, and it is passed on to fileName.
        const QString file = QString::fromUtf8(item.reference.fileName(index));
        // Only service items that name a plain file existing in the original are followed; names
        // containing a slash, and "..", are skipped, so the walk stays inside the set directory.
        if (item.isService && !file.isEmpty() && !file.contains(QLatin1Char('/')) && file != QStringLiteral("..")
            && !findFile(m_original, file).isEmpty())
            compareBouquet(file, false, visited);
    }
}

void SetComparer::compareBouquetItems(const QString &name, const BouquetFile &before, const BouquetFile &after)
{
    // #NAME lines are compared as whole texts, and the report points at the name line of each
    // file.
    if (before.name != after.name) {
        add(name, at(QStringLiteral("line"), before.nameLine, QStringLiteral("saved line"), after.nameLine),
            QStringLiteral("#NAME changed"), became(before.name, after.name));
    }
    QList<QByteArray> keys[2];
    // The same reference whose text after the fields or description changed,
    // or the same bouquet file or stream behind other fields.
    Alignment::Relation sameFields;
    // sameText relates items by the text after the reference alone; both relations go to
    // Alignment::of together with the keys.
    Alignment::Relation sameText;
    for (const BouquetFile::Item &item : before.items) {
        keys[0].append(item.key());
        sameFields.original.append(item.relation());
        sameText.original.append(item.reference.tail);
    }
    for (const BouquetFile::Item &item : after.items) {
        keys[1].append(item.key());
        sameFields.saved.append(item.relation());
        sameText.saved.append(item.reference.tail);
    }
    const Alignment alignment = Alignment::of(keys[0], keys[1], {sameFields, sameText});
    const auto what = [](const BouquetFile::Item &item) {
        return item.isService ? QString::fromUtf8(item.reference.kind()) + QStringLiteral(" entry")
                              : QStringLiteral("line");
    };
    const auto where = [](int line, int savedLine) {
        return at(QStringLiteral("line"), line, QStringLiteral("saved line"), savedLine);
    };
    // Only pairs listed as changed are examined here; kept pairs are not looked at.
    for (const auto &[i, j] : alignment.changed) {
        const BouquetFile::Item &a = before.items.at(i);
        const BouquetFile::Item &b = after.items.at(j);
        // A line that is not a service entry is compared as whole text.
        if (!a.isService) {
            add(name, where(a.line, b.line), QStringLiteral("line changed"), became(a.text, b.text));
            continue;
        }
        // Each change is told with the kind of entry it hit, e.g. "marker entry: description added".
        const QString entry = what(a) + QStringLiteral(": ");
        // ref starts each report below with the original reference fields, to tell entries apart.
        const QString ref = QString::fromUtf8(a.reference.fields.join(':')) + QStringLiteral(": ");
        // head(true) is compared rather than the fields themselves; the report still shows the
        // full fields, plus the original tail if there is one.
        if (a.reference.head(true) != b.reference.head(true)) {
            add(name, where(a.line, b.line), entry + QStringLiteral("reference fields changed"),
                became(a.reference.fields.join(':'), b.reference.fields.join(':'))
                    + (a.reference.tail.isEmpty() ? QString() : QStringLiteral(" before ") + shown(a.reference.tail)));
        }
        // A change of hasTail alone is reported too; when both tails are empty, the kind reads
        // "lost".
        if (a.reference.tail != b.reference.tail || a.reference.hasTail != b.reference.hasTail) {
            const QString change = b.reference.tail.isEmpty() ? QStringLiteral("lost")
                : a.reference.tail.isEmpty()                  ? QStringLiteral("added")
                                                              : QStringLiteral("changed");
            add(name, where(a.line, b.line), entry + QStringLiteral("text after the reference ") + change,
                ref + became(a.reference.tail, b.reference.tail));
        }
        // Presence and text are compared separately, so a description that becomes empty but stays
        // present is reported as changed.
        if (a.hasDescription != b.hasDescription || a.description != b.description) {
            if (!b.hasDescription) {
                add(name, where(a.line, b.line), entry + QStringLiteral("description lost"),
                    ref + shown(a.description));
            } else if (!a.hasDescription) {
                add(name, where(a.line, b.line), entry + QStringLiteral("description added"),
                    ref + shown(b.description));
            } else {
                add(name, where(a.line, b.line), entry + QStringLiteral("description changed"),
                    ref + became(a.description, b.description));
            }
        }
    }
    // Moved items are reported with their original text only.
    for (const auto &[i, j] : alignment.moved) {
        add(name, where(before.items.at(i).line, after.items.at(j).line),
            what(before.items.at(i)) + QStringLiteral(" moved"), shown(before.items.at(i).shown()));
    }
    for (const int i : alignment.lost) {
        add(name, at(QStringLiteral("line"), before.items.at(i).line),
            what(before.items.at(i)) + QStringLiteral(" lost"), shown(before.items.at(i).shown()));
    }
    for (const int j : alignment.added) {
        add(name, at(QStringLiteral("saved line"), after.items.at(j).line),
            what(after.items.at(j)) + QStringLiteral(" added"), shown(after.items.at(j).shown()));
    }
}

// Enigma 1's provider bouquets: between "bouquets" and "end", per bouquet its
// number, its name, its entries (hexadecimal fields) and "/".
void SetComparer::compareProviderBouquets()
{
    // The original's file is found by exact name or a case variant; the saved copy must have the
    // exact name.
    const QString name = QStringLiteral("bouquets");
    const QString path = findFile(m_original, name);
    if (path.isEmpty())
        return;
    const QString savedPath = QDir(m_saved).filePath(name);
    if (!QFileInfo::exists(savedPath)) {
        add(name, QString(), QStringLiteral("file missing"), QStringLiteral("the provider bouquets were not written"));
        return;
    }
    struct Lines
    {
        QList<QByteArray> keys;
        QList<QByteArray> texts;
        QList<int> numbers;
    };
    // Lines before a line reading exactly "bouquets" are skipped, reading stops at the first
    // "end", and blank lines are left out; without a "bouquets" line, nothing is read.
    const auto linesOf = [](const QByteArray &content) {
        Lines lines;
        const QList<QByteArray> all = content.split('\n');
        bool inside = false;
        for (qsizetype i = 0; i < all.size(); ++i) {
            QByteArray line = all.at(i);
            if (line.endsWith('\r'))
                line.chop(1);
            if (!inside) {
                inside = line == "bouquets";
                continue;
            }
            if (line == "end")
                break;
            if (line.trimmed().isEmpty())
                continue;
            // Lines containing ':' are keyed by the reference's key(false); others, such as
            // numbers, names and "/", are keyed by their text.
            lines.keys.append(line.contains(':') ? ServiceReference::parse(line).key(false) : line);
            lines.texts.append(line);
            // The 1-based line number in the whole file, used for reports.
            lines.numbers.append(static_cast<int>(i + 1));
        }
        return lines;
    };
    const Lines before = linesOf(contentOf(path));
    const Lines after = linesOf(contentOf(savedPath));
    // No relation is given, so lines pair only by key; only the moved, lost and added lists are
    // reported.
    const Alignment alignment = Alignment::of(before.keys, after.keys);
    for (const auto &[i, j] : alignment.moved) {
        add(name, at(QStringLiteral("line"), before.numbers.at(i), QStringLiteral("saved line"), after.numbers.at(j)),
            QStringLiteral("provider bouquet line moved"), shown(before.texts.at(i)));
    }
    for (const int i : alignment.lost) {
        add(name, at(QStringLiteral("line"), before.numbers.at(i)), QStringLiteral("provider bouquet line lost"),
            shown(before.texts.at(i)));
    }
    for (const int j : alignment.added) {
        add(name, at(QStringLiteral("saved line"), after.numbers.at(j)), QStringLiteral("provider bouquet line added"),
            shown(after.texts.at(j)));
    }
}

void SetComparer::compareParentalControl(const QString &name)
{
    const QString path = findFile(m_original, name);
    if (path.isEmpty())
        return;
    const auto before = lockLines(contentOf(path));
    const QString savedPath = QDir(m_saved).filePath(name);
    if (!QFileInfo::exists(savedPath)) {
        // A missing saved file is a difference only when the original list has entries.
        if (!before.isEmpty()) {
            add(name, QString(), QStringLiteral("file missing"),
                QStringLiteral("%1 line(s) not written").arg(before.size()));
        }
        return;
    }
    const auto after = lockLines(contentOf(savedPath));
    // References are compared by key(false); other lines are compared as written.
    const auto normal
        = [](const QByteArray &line) { return line.contains(':') ? ServiceReference::parse(line).key(false) : line; };
    // Saved lines are indexed by key in a multi-hash, because a list may hold the same entry
    // twice.
    QMultiHash<QByteArray, int> saved;
    for (qsizetype j = 0; j < after.size(); ++j)
        saved.insert(normal(after.at(j).first), static_cast<int>(j));
    QSet<int> matched;
    // Each original line takes one saved line of its key that is not yet taken, so duplicates need
    // as many saved copies: two equal lines against one saved copy give one "lock line lost".
    for (const auto &[line, number] : before) {
        const QList<int> places = saved.values(normal(line));
        const auto free
            = std::find_if(places.cbegin(), places.cend(), [&matched](int j) { return !matched.contains(j); });
        if (free != places.cend())
            matched.insert(*free);
        else
            add(name, at(QStringLiteral("line"), number), QStringLiteral("lock line lost"), shown(line));
    }
    // Saved lines that no original line took are reported as added.
    for (qsizetype j = 0; j < after.size(); ++j) {
        if (!matched.contains(static_cast<int>(j))) {
            add(name, at(QStringLiteral("saved line"), after.at(j).second), QStringLiteral("lock line added"),
                shown(after.at(j).first));
        }
    }
}

void SetComparer::compareSatellites()
{
    const QString name = QStringLiteral("satellites.xml");
    const QString path = findFile(m_original, name);
    if (path.isEmpty())
        return;
    const QString savedPath = QDir(m_saved).filePath(name);
    if (!QFileInfo::exists(savedPath)) {
        add(name, QString(), QStringLiteral("file missing"), QStringLiteral("satellites.xml was not written"));
        return;
    }
    const QByteArray before = contentOf(path);
    const QByteArray after = contentOf(savedPath);
    // Identical bytes mean no difference; otherwise exactly one difference is recorded for the
    // whole file.
    if (before == after)
        return;
    const QList<QByteArray> a = before.split('\n');
    const QList<QByteArray> b = after.split('\n');
    qsizetype i = 0;
    // i stops at the first differing line, or at the end of the shorter list.
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    // value() gives empty text past the end, so a line that only one file has shows as "" on the
    // other side. The byte counts show the size change, for example "(5120 bytes became 5164)".
    add(name, at(QStringLiteral("line"), static_cast<int>(i + 1)), QStringLiteral("content changed"),
        became(a.value(i), b.value(i)) + QStringLiteral(" (%1 bytes became %2)").arg(before.size()).arg(after.size()));
}

// A file the original set does not have is a change of the set too; only a
// parental-control list without entries says nothing.
void SetComparer::findAddedFiles()
{
    // Hidden files are included and names come sorted, so added files are listed by name.
    for (const QString &name : QDir(m_saved).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // Names are matched against the original without regard to case.
        if (!findFile(m_original, name).isEmpty())
            continue;
        const QByteArray content = contentOf(QDir(m_saved).filePath(name));
        // A lock list counts as empty when it holds only blank lines.
        if (LockFiles.contains(name) && lockLines(content).isEmpty())
            continue;
        // The count is the number of newline characters, so a last line without a newline is not
        // counted.
        add(name, QString(), QStringLiteral("file added"),
            QStringLiteral("%1 line(s) the original set does not have").arg(content.count('\n')));
    }
}

} // namespace kestrow::test
