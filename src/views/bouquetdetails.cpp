/*
 * Computes what the details pane shows for bouquet entries: column and sub-item texts, sorted row
 * orders, tool tips, and the caption and hint of the shown bouquet. The functions keep no state of
 * their own; they read the entry, the set's services, positions and alternatives, and the
 * context's translations. serviceOf() links an entry to its service by id, and each text that
 * needs a service falls back to empty text or default values when there is none. sorted() builds
 * one key per row before sorting.
 */
#include "views/bouquetdetails.h"

#include "core/context.h"
#include "core/entrylock.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/reference.h"
#include "core/text.h"

#include <QStringList>

#include <algorithm>

namespace kestrow {

namespace {

// Sort value of the Satpos column in tenths of a degree. Entries without a
// position come first; terrestrial and cable entries, whose texts are no
// numbers, come after every satellite.
constexpr qint64 NoPosition = -9999 * 10;
constexpr qint64 Terrestrial = 100000;
constexpr qint64 Cable = 100001;

const Service *serviceOf(const FileSet &set, const BouquetEntry &entry)
{
    const int row = set.services().findId(entry.serviceId);
    // Returns null for an entry whose id matches no service.
    return row >= 0 ? &set.services().at(row) : nullptr;
}

// Makes the same choices as PositionText, but as numbers. Markers and entries without a service
// take NoPosition, so they lead an ascending sort.
qint64 positionKey(const FileSet &set, const BouquetEntry &entry)
{
    if (entry.kind == EntryKind::Marker)
        return NoPosition;
    const Service *service = serviceOf(set, entry);
    if (!service)
        return NoPosition;
    if (service->delivery == 't')
        return Terrestrial;
    if (service->delivery == 'c')
        return Cable;
    return service->position;
}

} // namespace

QString BouquetDetails::subItem(const Context &context, const FileSet &set, const BouquetEntry &entry, SubItem item)
{
    switch (item) {
    case SubItem::TypeText:
        switch (entry.kind) {
        case EntryKind::Marker: return QStringLiteral("----");
        case EntryKind::Stream: return context.msg(QStringLiteral("Stream"));
        case EntryKind::SubBouquet: return context.msg(QStringLiteral("Bouquet"));
        // Any other kind, plain services included, shows the translated text of its service type.
        default: return context.msg(set.serviceTypeText(entry.serviceType));
        }
    case SubItem::PositionText: {
        if (entry.kind == EntryKind::Marker)
            return {};
        const Service *service = serviceOf(set, entry);
        if (!service)
            return {};
        if (service->delivery == 't')
            return QStringLiteral("T");
        if (service->delivery == 'c')
            return QStringLiteral("C");
        // Satellite services show their formatted position. Markers and entries without a service
        // show nothing.
        return numbers::formatPosition(service->position);
    }
    case SubItem::SID: return QString::number(entry.sid);
    case SubItem::TSID: return QString::number(entry.tsid);
    case SubItem::NID: return QString::number(entry.onid);
    case SubItem::ServType: return QString::number(entry.serviceType);
    case SubItem::Uniq: return QString::number(entry.dvbNamespace);
    case SubItem::BouquetNumber: {
        // The number of the shown bouquet, or else of the shown sub-bouquet, and empty when
        // neither is shown.
        const BouquetNode *node = set.shownBouquet() ? set.bouquet(*set.shownBouquet()) : set.shownSubBouquet();
        return node ? QString::number(node->data.number) : QString();
    }
    case SubItem::Description:
        // A renamed service shows its own name here, and every other entry shows its cleaned
        // description.
        return entry.kind == EntryKind::RenamedService ? entry.name : CleanServiceName(entry.description());
    case SubItem::Lock: return isEntryLocked(set, entry) ? QStringLiteral("1") : QStringLiteral("0");
    case SubItem::ServiceId: return QString::number(entry.serviceId.value());
    case SubItem::Kind: return QString(QLatin1Char(kindLetter(entry.kind)));
    }
    return {};
}

QString BouquetDetails::columnText(
    const Context &context, const FileSet &set, const BouquetEntry &entry, DetailsColumn column)
{
    switch (column) {
    case DetailsColumn::Service: return entry.caption();
    case DetailsColumn::Type: return subItem(context, set, entry, SubItem::TypeText);
    case DetailsColumn::Position: return subItem(context, set, entry, SubItem::PositionText);
    }
    return {};
}

std::vector<int> BouquetDetails::sorted(const Context &context, const FileSet &set,
    const std::vector<BouquetEntry> &entries, std::vector<int> rows, DetailsSort sort)
{
    // Keys are made once per row, not per comparison.
    const bool byPosition = sort.column == DetailsColumn::Position;
    // Only one key vector is filled. It is sized to the whole entry list and indexed by row, so
    // each row passed must be a valid index into entries.
    std::vector<QString> texts(byPosition ? 0 : entries.size());
    std::vector<qint64> numbers(byPosition ? entries.size() : 0);
    for (const int row : rows) {
        const BouquetEntry &entry = entries[static_cast<size_t>(row)];
        if (byPosition)
            numbers[static_cast<size_t>(row)] = positionKey(set, entry);
        else
            texts[static_cast<size_t>(row)] = columnText(context, set, entry, sort.column);
    }
    // Stable sorting keeps the incoming order of equal keys in both directions. Descending only
    // flips the comparison, so two entries with the same position keep their order either way.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        int c = 0;
        if (byPosition) {
            const qint64 x = numbers[static_cast<size_t>(a)];
            const qint64 y = numbers[static_cast<size_t>(b)];
            c = x < y ? -1 : (y < x ? 1 : 0);
        } else {
            c = QString::compare(texts[static_cast<size_t>(a)], texts[static_cast<size_t>(b)], Qt::CaseInsensitive);
        }
        return sort.descending ? c > 0 : c < 0;
    });
    return rows;
}

QString BouquetDetails::toolTip(
    const Context &context, const FileSet &set, const BouquetEntry &entry, bool showDetailsHint)
{
    // Without the hint setting there is no tool tip.
    if (!showDetailsHint)
        return {};
    const QString line(60, QLatin1Char('-'));
    const QString name = entry.caption();
    const auto number = [](qint32 value) { return QString::number(value); };
    QString tip;
    if (entry.kind == EntryKind::Service || entry.kind == EntryKind::RenamedService) {
        const Service *service = serviceOf(set, entry);
        const Service none;
        // A missing service is shown through a default-constructed Service, so the tip keeps its
        // layout with default fields.
        const Service &s = service ? *service : none;
        QString position;
        // A satellite position is named from the set's position table when found, and otherwise
        // shown as its formatted number. Any delivery other than 's' or 't' is shown as cable.
        if (s.delivery == 's') {
            const int posRow = set.positions().find(s.position);
            if (posRow >= 0)
                position = context.msg(
                    QStringLiteral("SatPos % (%)"), {set.positions().at(posRow).text, set.positions().at(posRow).name});
            else
                position = context.msg(QStringLiteral("SatPos %"), {numbers::formatPosition(s.position)});
        } else if (s.delivery == 't') {
            position = context.msg(QStringLiteral("Terrestrial service"));
        } else {
            position = context.msg(QStringLiteral("Cable service"));
        }
        const QString head = entry.kind == EntryKind::RenamedService
            ? context.msg(QStringLiteral("Renamed service: %~Real name: %"),
                {name, subItem(context, set, entry, SubItem::Description)})
            : name;
        // The channel number is empty when the service has none. A non-zero polarisation shows as
        // V and zero as H.
        tip = context.msg(
            QStringLiteral("%~%~ChNr %~Package %~%~Frequency % %~%~SID %~Namespace %~TSID %~NID %~Type %"),
            {head, line, s.number ? number(*s.number) : QString(), CleanServiceName(s.package()), position,
                numbers::formatThousands(s.frequency),
                s.polarisation() != 0 ? QStringLiteral("V") : QStringLiteral("H"), line, number(entry.sid),
                number(entry.dvbNamespace), number(entry.tsid), number(entry.onid), number(entry.serviceType)});
        // The lock line is added only for service entries.
        if (isEntryLocked(set, entry))
            tip = context.msg(QStringLiteral("%~Parental Lock ON"), {tip});
    } else if (entry.kind == EntryKind::Marker) {
        tip = context.msg(QStringLiteral("%~%~This is a marker~%"), {name, line, line});
    } else if (entry.kind == EntryKind::Stream) {
        tip = context.msg(QStringLiteral("%~%~This is a stream, kept as the receiver wrote it:~%"),
            {name, line, QString::fromUtf8(entry.keptText())});
    } else if (entry.kind == EntryKind::SubBouquet) {
        tip = context.msg(QStringLiteral("%~%~This is a sub-bouquet:~%"),
            {name, line, QString::fromUtf8(linkedFileName(entry.keptText()))});
    } else if (entry.kind == EntryKind::MissingService) {
        tip = context.msg(
            QStringLiteral("%~%~The services file holds no service for this entry~%~SID %~Namespace %~TSID "
                           "%~NID %~Type %"),
            {name, line, line, number(entry.sid), number(entry.dvbNamespace), number(entry.tsid), number(entry.onid),
                number(entry.serviceType)});
    } else {
        // Any kind not handled above is described as a subservice of a multiple service.
        tip = context.msg(
            QStringLiteral("%~%~This is not a regular service but~a subservice of a multiple service~%~SID "
                           "%~Namespace %~TSID %~NID %~Type %"),
            {name, line, line, number(entry.sid), number(entry.dvbNamespace), number(entry.tsid), number(entry.onid),
                number(entry.serviceType)});
    }
    // Skipped for version 2 sets. The first alternative that matches the shown bouquet's name and
    // all five key fields adds a single note.
    if (set.info().version != 2) {
        const QString bouquet = set.shownBouquetName();
        for (const Alternative &alt : set.alternatives()) {
            if (alt.bouquetName == bouquet && alt.sid == entry.sid && alt.dvbNamespace == entry.dvbNamespace
                && alt.tsid == entry.tsid && alt.onid == entry.onid && alt.serviceType == entry.serviceType) {
                tip += QLatin1Char('\r') + line + QLatin1Char('\r')
                    + context.msg(QStringLiteral("For this service there are alternatives defined on the Dreambox"));
                break;
            }
        }
    }
    return tip;
}

QString BouquetDetails::nameHint(const Context &context, const FileSet &set)
{
    const std::optional<BouquetId> shown = set.shownBouquet();
    if (!shown) {
        // A sub-bouquet has a file but no number.
        if (!set.shownSubBouquet())
            return {};
        // A sub-bouquet hint gives the name and the file name but no number.
        return QStringLiteral("Bouquet name: ") + set.shownBouquetName() + QLatin1Char('\r')
            + QStringLiteral("Filename: ") + set.shownFileName();
    }
    const QString name = set.shownBouquetName();
    const qint32 bouquetNumber = set.bouquet(*shown)->data.number;
    const QString number = QString::number(bouquetNumber);
    // User bouquets show name, number and file name. Provider bouquets show no file name, and the
    // sign of their number tells whether they were changed: negative means modified here.
    if (shown->section != Section::Provider) {
        return QStringLiteral("Bouquet name: ") + name + QLatin1Char('\r') + QStringLiteral("Bouquet number: ") + number
            + QLatin1Char('\r') + QStringLiteral("Filename: ") + set.shownFileName();
    }
    if (bouquetNumber < 0)
        return context.msg(QStringLiteral("Bouquet name: %~Bouquet number: %~(modified with Kestrow)"), {name, number});
    return context.msg(
        QStringLiteral("Bouquet name: %~Bouquet number: %~(original as scanned by Dreambox)"), {name, number});
}

QString BouquetDetails::paneCaption(const Context &context, const FileSet &set)
{
    const std::optional<BouquetId> shown = set.shownBouquet();
    if (!shown)
        return context.msg(set.shownSubBouquet() ? QStringLiteral("Bouquet details") : QStringLiteral("Details"));
    switch (shown->section) {
    case Section::Tv: return context.msg(QStringLiteral("TV User Bouquet details"));
    case Section::Radio: return context.msg(QStringLiteral("Radio User Bouquet details"));
    // Provider bouquets fall through to the plain caption.
    case Section::Provider: break;
    }
    return context.msg(QStringLiteral("Bouquet details"));
}

} // namespace kestrow
