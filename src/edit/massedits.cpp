/*
 * Applies mass edits to the selected or shown services, each pushed as one undoable command. The
 * field edits for package, network id and transponder id ask for a single value, pre-filled from
 * the first service, then apply it through pushChange to the ids SelectedServices::upToUnknown
 * returns. The DishPro and Legacy conversions go through convert, which keeps each shown service
 * the test accepts once and mirrors its frequency about MirrorFrequency. Changing the type to TV
 * also updates matching bouquet entries through EntriesFollowServices and writes one log line per
 * service.
 */
#include "edit/massedits.h"

#include "core/busyscope.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/text.h"
#include "core/ui.h"
#include "edit/changeservicescommand.h"
#include "edit/edithistory.h"
#include "edit/entriesfollowservices.h"
#include "edit/progresssteps.h"
#include "edit/selectedservices.h"
#include "edit/logline.h"

#include <QSet>
#include <QUndoCommand>

#include <functional>
#include <vector>

namespace kestrow {

namespace {

// Frequencies are held in kHz; the DishPro band plan mirrors them about 25.6 GHz.
constexpr qint32 MirrorFrequency = 25'600'000;
// Services at or above this frequency count as DishPro when converting back to Legacy.
constexpr qint32 LowestDishProFrequency = 12'700'000;
// The largest value a network or transport stream id may take, 65535.
constexpr qint32 HighestId = 0xFFFF;

// The id must be in the set, because findId's -1 would be passed straight to at(); every caller
// here checks findId first or only passes ids it has already found.
const Service &serviceOf(const FileSet &set, ServiceId id)
{
    return set.services().at(set.services().findId(id));
}

// Asks for the new value of a field, pre-filled with the first service's
// value as the services list shows it; nothing when the user cancels.
std::optional<QString> askValue(const Context &context, const QString &caption, const QString &prompt, QString value)
{
    // The text is returned as the user left it, untrimmed; a cancel gives nothing.
    if (!context.ui().inputText(context.msg(caption), context.msg(prompt), value))
        return std::nullopt;
    return value;
}

// Asks for a network or transport stream id and checks it.
std::optional<qint32> askId(
    const Context &context, const QString &caption, const QString &prompt, qint32 current, const QString &name)
{
    // The current id is offered as its decimal text, so accepting it unchanged parses back to the
    // same value.
    const std::optional<QString> answer = askValue(context, caption, prompt, QString::number(current));
    if (!answer)
        return std::nullopt;
    const std::optional<qint32> id = MassEdits::parseId(*answer);
    // An invalid answer is reported here and still returns nothing, so the caller treats it like a
    // cancel and pushes no command.
    if (!id) {
        context.ui().error(context.msg(QStringLiteral("\"%\" is not a valid %.~Enter a whole number from 0 to 65535."),
            {*answer, context.msg(name)}));
    }
    return id;
}

bool pushChange(const Context &context, EditHistory &history, const QList<ServiceId> &services,
    const QString &errorText, const QString &caption, ChangeServicesCommand::Change change)
{
    FileSet &set = history.set();
    // When this yields no ids, nothing is pushed and false is returned.
    const QList<ServiceId> ids = SelectedServices::upToUnknown(context, set, services, errorText);
    if (ids.isEmpty())
        return false;
    auto *command = new ChangeServicesCommand(set, ids, std::move(change));
    command->setText(context.msg(caption));
    history.push(command);
    return true;
}

// Each id of shown is kept at most once, and only when its service exists and converts accepts it;
// change is then run on those ids only.
int convert(const Context &context, EditHistory &history, const QList<ServiceId> &shown,
    const std::function<bool(const Service &)> &converts, const ChangeServicesCommand::Change &change,
    const QString &caption, const QString &result, bool showResults)
{
    FileSet &set = history.set();
    QList<ServiceId> ids;
    {
        ProgressSteps progress(context.ui(), static_cast<int>(shown.size()));
        QSet<ServiceId> seen;
        for (const ServiceId id : shown) {
            const int row = set.services().findId(id);
            if (row >= 0 && !seen.contains(id) && converts(set.services().at(row))) {
                seen.insert(id);
                ids.append(id);
            }
            progress.step();
        }
    }
    // The set counts as changed even when no service needed converting.
    auto *command = new ChangeServicesCommand(set, ids, change);
    command->setText(context.msg(caption));
    history.push(command);
    // The count shown is the number of services actually converted, which may be zero.
    if (showResults)
        context.ui().information(context.msg(result, {QString::number(ids.size())}));
    return static_cast<int>(ids.size());
}

} // namespace

std::optional<qint32> MassEdits::parseId(const QString &text)
{
    const QString digits = text.trimmed();
    // More than five characters can never be 65535 or less, so longer text is rejected before
    // parsing. Signs and blanks inside the text fail the digit check, so "-1" and "+5" are
    // rejected, while " 042 " gives 42.
    if (digits.isEmpty() || digits.size() > 5)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const qint32 value = digits.toInt();
    // Five digits can still reach 99999; "65536", for example, is rejected here.
    if (value > HighestId)
        return std::nullopt;
    return value;
}

// Ids unknown to the set are dropped, and duplicates are dropped by comparing the size of known
// before and after each insert. The order of first appearance is kept.
int MassEdits::changeTypeToTv(const Context &context, EditHistory &history, const QList<ServiceId> &services)
{
    FileSet &set = history.set();
    QSet<ServiceId> known;
    known.reserve(services.size());
    QList<ServiceId> ids;
    ids.reserve(services.size());
    for (const ServiceId id : services) {
        if (set.services().findId(id) < 0)
            continue;
        const qsizetype before = known.size();
        known.insert(id);
        if (known.size() != before)
            ids.append(id);
    }
    if (ids.isEmpty())
        return 0;
    BusyScope busy(context.ui());

    auto *command = new QUndoCommand(context.msg(QStringLiteral("Change type to TV")));
    // The service's type is always set to 1. An entry is changed only when it points at one of
    // these services and does not already have type 1, so unrelated or already matching entries do
    // not count as changes.
    EntriesFollowServices::change(
        context, history, command, ids, [](Service &service) { service.type = 1; },
        [&known](BouquetEntry &entry) {
            if (entry.serviceType == 1 || !known.contains(entry.serviceId))
                return false;
            entry.serviceType = 1;
            return true;
        },
        EntriesFollowServices::ShownBouquet::CountsAsEdited);
    // The list is worked through from its last row up.
    const LogLine logLine(context, QStringLiteral("Service % set to type TV"));
    for (qsizetype i = ids.size() - 1; i >= 0; --i)
        logLine.write(LogSeverity::Info, {serviceOf(set, ids.at(i)).name()});
    // The log lines are written before the command is pushed, while the services are still looked
    // up by the ids gathered above.
    history.push(command);
    return static_cast<int>(ids.size());
}

bool MassEdits::editPackage(const Context &context, EditHistory &history, const QList<ServiceId> &services)
{
    FileSet &set = history.set();
    // The first service must exist, because its value pre-fills the question.
    if (services.isEmpty() || set.services().findId(services.first()) < 0)
        return false;
    const std::optional<QString> answer = askValue(context, QStringLiteral("Edit package name"),
        QStringLiteral("Package name"), CleanServiceName(serviceOf(set, services.first()).package()));
    if (!answer)
        return false;
    // Taken as typed, blanks included; only a line break or another control
    // character could not go into the services file.
    const QByteArray package = text::withoutControlCharacters(*answer).toUtf8();
    return pushChange(context, history, services,
        QStringLiteral("Internal error finding service for editing package name.\rOperation canceled."),
        QStringLiteral("Edit Package name"), [package](Service &service) { service.setPackage(package); });
}

bool MassEdits::editNetworkId(const Context &context, EditHistory &history, const QList<ServiceId> &services)
{
    FileSet &set = history.set();
    if (services.isEmpty() || set.services().findId(services.first()) < 0)
        return false;
    const std::optional<qint32> nid = askId(context, QStringLiteral("Edit network ID"), QStringLiteral("Network ID"),
        serviceOf(set, services.first()).onid, QStringLiteral("Network ID"));
    if (!nid)
        return false;
    return pushChange(context, history, services,
        QStringLiteral("Internal error finding service for editing Network ID.\rOperation canceled."),
        QStringLiteral("Edit Network ID (NID)"), [value = *nid](Service &service) { service.onid = value; });
}

bool MassEdits::editTransponderId(const Context &context, EditHistory &history, const QList<ServiceId> &services)
{
    FileSet &set = history.set();
    if (services.isEmpty() || set.services().findId(services.first()) < 0)
        return false;
    // Anything but a Yes answer stops here, before the id is asked for.
    if (context.ui().confirm(context.msg(QStringLiteral(
            "Transponder Data Change~~Changing TP data only on selected services~can have serious side affects!~~Use "
            "the Edit Transponder Data option instead~~Continue at your own risk!!~~Do you REALLY want to continue?")))
        != Ui::Answer::Yes)
        return false;
    const std::optional<qint32> tsid = askId(context, QStringLiteral("Edit Transponder ID"),
        QStringLiteral("Transponder ID"), serviceOf(set, services.first()).tsid, QStringLiteral("Transponder ID"));
    if (!tsid)
        return false;
    return pushChange(context, history, services,
        QStringLiteral("Internal error finding service for editing Transponder ID.\rOperation canceled."),
        QStringLiteral("Edit Transponder ID (TSID)"), [value = *tsid](Service &service) { service.tsid = value; });
}

int MassEdits::convertToDishPro(
    const Context &context, EditHistory &history, const QList<ServiceId> &shown, bool showResults)
{
    // Only services with polarisation 0 are converted. For example, 11,700,000 kHz becomes
    // 25,600,000 − 11,700,000 = 13,900,000 kHz with polarisation 1; the check is repeated inside
    // the change, so a service already converted is left alone.
    return convert(
        context, history, shown, [](const Service &service) { return service.polarisation() == 0; },
        [](Service &service) {
            if (service.polarisation() == 0) {
                service.frequency = MirrorFrequency - service.frequency;
                service.setPolarisation(1);
            }
        },
        QStringLiteral("Convert to DishPro"), QStringLiteral("% services converted to DishPro format"), showResults);
}

int MassEdits::convertToLegacy(
    const Context &context, EditHistory &history, const QList<ServiceId> &shown, bool showResults)
{
    // This is the mirror of the DishPro step: 13,900,000 kHz is at least 12,700,000, so it becomes
    // 11,700,000 kHz with polarisation 0. Frequencies below that threshold are skipped.
    return convert(
        context, history, shown, [](const Service &service) { return service.frequency >= LowestDishProFrequency; },
        [](Service &service) {
            if (service.frequency >= LowestDishProFrequency) {
                service.frequency = MirrorFrequency - service.frequency;
                service.setPolarisation(0);
            }
        },
        QStringLiteral("Convert to Legacy"), QStringLiteral("% services converted to Legacy format"), showResults);
}

} // namespace kestrow
