#include "edit/markercommands.h"

#include "core/busyscope.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/ui.h"
#include "edit/changeentriescommand.h"
#include "edit/edithistory.h"
#include "edit/insertentriesatcommand.h"
#include "edit/insertentriescommand.h"
#include "edit/progresssteps.h"

#include <functional>
#include <utility>
#include <vector>

namespace kestrow {

namespace {

// What the user types for a name in a bouquet file is held to the width of
// the receiver's name fields.
constexpr int TypedTextWidth = 50;

// The bouquet on show when it may hold markers.
std::optional<BouquetId> userBouquetOnShow(const FileSet &set)
{
    const std::optional<BouquetId> shown = set.shownBouquet();
    if (!shown || shown->section == Section::Provider)
        return std::nullopt;
    return shown;
}

BouquetEntry markerEntry(const QString &text)
{
    BouquetEntry marker;
    marker.kind = EntryKind::Marker;
    marker.name = text;
    marker.setDescription(text.toUtf8());
    return marker;
}

const Service *serviceOf(const FileSet &set, const BouquetEntry &entry)
{
    const int row = set.services().findId(entry.serviceId);
    return row >= 0 ? &set.services().at(row) : nullptr;
}

// Enigma 2 may keep a marker's text in the reference itself, after its
// fields ("0:0:0:0:0:0:0::text" after the marker number). A marker given a
// new text drops that one, or a file read again would show the old text
// whenever the new one is empty.
bool carriesTextInReference(const QByteArray &keptText)
{
    constexpr int FieldsAfterNumber = 7;
    qsizetype at = 0;
    for (int field = 0; field < FieldsAfterNumber; ++field) {
        at = keptText.indexOf(':', at);
        if (at < 0)
            return false;
        ++at;
    }
    return !text::trimmed(QByteArrayView(keptText).sliced(at)).isEmpty();
}

bool askMarkerText(const Context &context, QString &text)
{
    if (!context.ui().inputText(
            context.msg(QStringLiteral("Marker")), context.msg(QStringLiteral("Marker Text")), text))
        return false;
    text = MarkerCommands::typedText(text);
    return true;
}

// What an entry is grouped by (its position text or package) and the name
// its group's marker shows.
struct Group
{
    QString key;
    QString name;
};
// The group of an entry; nothing when the entry is passed over.
using GroupOf = std::function<std::optional<Group>(const BouquetEntry &)>;

// Walks the bouquet on show and inserts a marker before each entry whose
// group differs from the one before it, unless the entry or the one above
// it already stands under a marker with that text.
int insertAtChanges(const Context &context, EditHistory &history, const GroupOf &groupOf, const QString &commandText)
{
    FileSet &set = history.set();
    const std::optional<BouquetId> shown = userBouquetOnShow(set);
    if (!shown)
        return 0;
    const std::vector<BouquetEntry> &rows = set.shownEntries();
    BusyScope busy(context.ui());
    std::optional<ProgressSteps> progress;
    if (rows.size() > 50)
        progress.emplace(context.ui(), static_cast<int>(rows.size()));

    std::vector<std::pair<int, BouquetEntry>> markers;
    QString previous;
    // The two rows directly above the one looked at, as the bouquet will be
    // (new markers included): a marker's text, or nothing for other rows.
    std::optional<QString> above;
    std::optional<QString> twoAbove;
    const auto pass = [&](std::optional<QString> marker) {
        twoAbove = std::move(above);
        above = std::move(marker);
    };
    int position = 0;
    for (const BouquetEntry &row : rows) {
        if (row.kind != EntryKind::Marker) {
            const std::optional<Group> group = groupOf(row);
            if (group && group->key != previous) {
                previous = group->key;
                const QString marker = QStringLiteral("-- ") + group->name + QStringLiteral(" --");
                if (above != marker && twoAbove != marker) {
                    markers.emplace_back(position++, markerEntry(marker));
                    pass(marker);
                }
            }
        }
        pass(row.kind == EntryKind::Marker ? std::optional<QString>(row.name) : std::nullopt);
        ++position;
        if (progress)
            progress->step();
    }
    progress.reset();
    if (markers.empty())
        return 0;
    const int count = static_cast<int>(markers.size());
    auto *command = new QUndoCommand(commandText);
    new InsertEntriesAtCommand(set, *shown, std::move(markers), command);
    history.push(command);
    return count;
}

} // namespace

QString MarkerCommands::typedText(const QString &text)
{
    return text::cut(text::withoutControlCharacters(text).trimmed(), TypedTextWidth).trimmed();
}

std::optional<EntryId> MarkerCommands::insertMarker(const Context &context, EditHistory &history, EntryId before)
{
    FileSet &set = history.set();
    const std::optional<BouquetId> shown = userBouquetOnShow(set);
    if (!shown)
        return std::nullopt;
    const int position = set.entryPosition(*shown, before);
    if (position < 0)
        return std::nullopt;
    QString text;
    if (!askMarkerText(context, text))
        return std::nullopt;
    auto *command = new QUndoCommand(context.msg(QStringLiteral("Insert Marker")));
    const auto *insert = new InsertEntriesCommand(set, *shown, position, {markerEntry(text)}, command);
    history.push(command);
    return insert->ids().front();
}

bool MarkerCommands::editMarker(const Context &context, EditHistory &history, EntryId marker)
{
    FileSet &set = history.set();
    const std::optional<BouquetId> shown = userBouquetOnShow(set);
    if (!shown)
        return false;
    const int position = set.entryPosition(*shown, marker);
    if (position < 0)
        return false;
    const BouquetEntry &entry = set.shownEntries()[static_cast<size_t>(position)];
    if (entry.kind != EntryKind::Marker)
        return false;
    QString text = CleanServiceName(entry.description());
    if (!askMarkerText(context, text))
        return false;
    if (text == entry.name && entry.description() == text.toUtf8())
        return false;
    BouquetEntry changed = entry;
    changed.name = text;
    changed.setDescription(text.toUtf8());
    changed.emptyDescriptionLine = false;
    if (carriesTextInReference(changed.keptText()))
        changed.setKeptText({});
    auto *command = new QUndoCommand(context.msg(QStringLiteral("Edit Marker Text")));
    new ChangeEntriesCommand(set, *shown, {changed}, command);
    history.push(command);
    return true;
}

int MarkerCommands::insertAtSatelliteChanges(const Context &context, EditHistory &history)
{
    const FileSet &set = history.set();
    // Entries without a service (kept references, streams, sub-bouquets)
    // have no satellite and are passed over like markers.
    const GroupOf groupOf = [&set](const BouquetEntry &entry) -> std::optional<Group> {
        if (entry.kind == EntryKind::MissingService)
            return std::nullopt;
        const Service *service = serviceOf(set, entry);
        if (!service)
            return std::nullopt;
        // Terrestrial and cable services ("T", "C") are named by the codes of
        // their positions.
        const QString shownText = service->delivery == 't' ? QStringLiteral("T")
            : service->delivery == 'c'                     ? QStringLiteral("C")
                                                           : numbers::formatPosition(service->position);
        const qint32 code = service->delivery == 't' ? 8888 : service->delivery == 'c' ? 9999 : service->position;
        const int row = set.positions().find(code);
        if (row >= 0 && !set.positions().at(row).name.isEmpty())
            return Group {shownText, set.positions().at(row).name};
        return Group {shownText, shownText};
    };
    return insertAtChanges(
        context, history, groupOf, context.msg(QStringLiteral("Insert Marker at change of satellite")));
}

int MarkerCommands::insertAtPackageChanges(const Context &context, EditHistory &history)
{
    const FileSet &set = history.set();
    // An entry whose service is not in the set has the package of the entry
    // looked up before it.
    QString package;
    const GroupOf groupOf = [&set, &package](const BouquetEntry &entry) -> std::optional<Group> {
        if (const Service *service = serviceOf(set, entry))
            package = CleanServiceName(service->package());
        return Group {package, package};
    };
    return insertAtChanges(
        context, history, groupOf, context.msg(QStringLiteral("Insert Marker at change of package")));
}

} // namespace kestrow
