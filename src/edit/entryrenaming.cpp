/*
 * Renames entries of the user bouquet on show, one by one by asking or all together by formatting,
 * and pushes each batch of changed entries as one ChangeEntriesCommand. An entry with a name of
 * its own is a RenamedService whose `name` keeps the service's name and whose description holds
 * the shown one; dropping the name makes it a plain Service again. Entries that come out equal to
 * what they were are left out, and no command is pushed when none is left.
 */
#include "edit/entryrenaming.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/text.h"
#include "core/ui.h"
#include "edit/changeentriescommand.h"
#include "edit/edithistory.h"
#include "edit/markercommands.h"

#include <QSet>

#include <optional>

namespace kestrow {

namespace {

// The entries of the user bouquet on show that are named (top to bottom);
// none for a provider bouquet.
std::vector<const BouquetEntry *> namedEntries(const FileSet &set, const std::vector<EntryId> &ids)
{
    std::vector<const BouquetEntry *> found;
    const std::optional<BouquetId> shown = set.shownBouquet();
    if (!shown || shown->section == Section::Provider)
        return found;
    const QSet<EntryId> wanted(ids.begin(), ids.end());
    for (const BouquetEntry &entry : set.shownEntries()) {
        // Only a service of the set can be shown under a name of its own.
        if (wanted.contains(entry.id) && (entry.kind == EntryKind::Service || entry.kind == EntryKind::RenamedService))
            found.push_back(&entry);
    }
    return found;
}

// The service's name the entry is shown with when it has no name of its own.
QString baseName(const BouquetEntry &entry)
{
    // For a renamed entry `name` holds the service's name, as renamed() stores it; a plain entry's
    // caption is used.
    return entry.kind == EntryKind::RenamedService ? entry.name : entry.caption();
}

BouquetEntry renamed(const BouquetEntry &entry, const QString &name)
{
    BouquetEntry changed = entry;
    changed.name = baseName(entry);
    changed.kind = EntryKind::RenamedService;
    changed.setDescription(name.toUtf8());
    changed.emptyDescriptionLine = false;
    return changed;
}

BouquetEntry plain(const BouquetEntry &entry)
{
    BouquetEntry changed = entry;
    changed.name = baseName(entry);
    changed.kind = EntryKind::Service;
    changed.setDescription({});
    changed.emptyDescriptionLine = false;
    return changed;
}

// Compares only the fields renamed() and plain() change, so a result equal to the entry is not
// pushed.
bool same(const BouquetEntry &a, const BouquetEntry &b)
{
    return a.kind == b.kind && a.name == b.name && a.description() == b.description()
        && a.emptyDescriptionLine == b.emptyDescriptionLine;
}

int push(EditHistory &history, std::vector<BouquetEntry> changed, const QString &text)
{
    const int count = static_cast<int>(changed.size());
    if (count == 0)
        return 0;
    FileSet &set = history.set();
    auto *command = new QUndoCommand(text);
    // Dereferenced without a check: a nonempty list comes from namedEntries, which finds nothing
    // when no bouquet is on show.
    new ChangeEntriesCommand(set, *set.shownBouquet(), std::move(changed), command);
    history.push(command);
    return count;
}

bool isAsciiLetter(QChar c)
{
    // ASCII letters only: letters outside it keep their case in formatServiceName.
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

QChar asciiUpper(QChar c)
{
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 'a' + 'A') : c;
}

QChar asciiLower(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() - 'A' + 'a') : c;
}

} // namespace

QString EntryRenaming::formatServiceName(const QString &name, const QStringList &words)
{
    QString result = name;
    for (QChar &c : result)
        c = asciiLower(c);
    result = result.trimmed();
    // A letter is capitalized at the start and after a space, "(" or "_": "bbc one (hd)" becomes
    // "Bbc One (Hd)".
    for (qsizetype i = 0; i < result.size(); ++i) {
        const bool startsWord = i == 0 || result[i - 1] == QLatin1Char(' ') || result[i - 1] == QLatin1Char('(')
            || result[i - 1] == QLatin1Char('_');
        if (startsWord && isAsciiLetter(result[i]))
            result[i] = asciiUpper(result[i]);
    }
    // The spaces around let a word listed with its own spaces, such as " Tv ", match at either end
    // of the name; each match, in any case, is replaced by the word as listed, so with "HD" the
    // name " Bbc One (Hd) " becomes " Bbc One (HD) ".
    result = QLatin1Char(' ') + result + QLatin1Char(' ');
    for (const QString &word : words) {
        // An empty entry would match between every two characters.
        if (!word.isEmpty())
            result.replace(word, word, Qt::CaseInsensitive);
    }
    return result.trimmed();
}

int EntryRenaming::renameEntries(const Context &context, EditHistory &history, const std::vector<EntryId> &entries)
{
    const FileSet &set = history.set();
    std::vector<BouquetEntry> changed;
    for (const BouquetEntry *entry : namedEntries(set, entries)) {
        const QString base = baseName(*entry);
        QString answer = entry->caption();
        if (!context.ui().inputText(context.msg(QStringLiteral("Rename service % in this userbouquet"), {base}),
                context.msg(QStringLiteral("Name")), answer))
            break;
        answer = MarkerCommands::typedText(answer);
        std::optional<BouquetEntry> result;
        // Only an empty answer gives back the service's name; an answer equal to that name leaves
        // the entry as it is.
        if (!answer.isEmpty() && answer != base)
            result = renamed(*entry, answer);
        else if (answer.isEmpty() && entry->kind == EntryKind::RenamedService)
            result = plain(*entry);
        if (result && !same(*result, *entry))
            changed.push_back(std::move(*result));
    }
    return push(history, std::move(changed), context.msg(QStringLiteral("Rename service in this bouquet")));
}

int EntryRenaming::formatNames(
    const Context &context, EditHistory &history, const std::vector<EntryId> &entries, const QStringList &words)
{
    const FileSet &set = history.set();
    std::vector<BouquetEntry> changed;
    for (const BouquetEntry *entry : namedEntries(set, entries)) {
        const QString base = baseName(*entry);
        // The caption is trimmed before formatting, which lowers and trims again.
        const QString formatted = formatServiceName(entry->caption().trimmed(), words);
        std::optional<BouquetEntry> result;
        // Unlike renaming by hand, a result equal to the service's name makes the entry plain, and
        // an empty result leaves it alone.
        if (formatted == base)
            result = plain(*entry);
        else if (!formatted.isEmpty())
            result = renamed(*entry, formatted);
        if (result && !same(*result, *entry))
            changed.push_back(std::move(*result));
    }
    return push(history, std::move(changed), context.msg(QStringLiteral("Format servicename automatically")));
}

} // namespace kestrow
