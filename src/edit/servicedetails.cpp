/*
 * Turns a service into the dialog's text fields and back, and stores the result as one undoable
 * command. fieldsOf and newFields fill Fields for showing. save runs check first, then builds the
 * service with edited, starting from the stored service for Edit and Copy or from a blank one for
 * New. An edit that changes the service's key or name also updates the bouquet entries standing
 * for it through EntriesFollowServices. calculateNamespace, bouquetsHolding and positionValue are
 * helpers the dialogs call on their own.
 */
#include "edit/servicedetails.h"

#include "core/context.h"
#include "core/fec.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/reference.h"
#include "core/text.h"
#include "core/ui.h"
#include "edit/changeservicescommand.h"
#include "edit/edithistory.h"
#include "edit/entriesfollowservices.h"
#include "edit/insertservicescommand.h"

#include <QUndoCommand>

#include <vector>

namespace kestrow {

const QString ServiceDetails::FormName = QStringLiteral("FormDetail");

namespace {

// These are the bits of Service::flags that the keep, hide and use-PIDs boxes own; edited leaves
// all other bits as they were.
constexpr qint32 FlagKeep = 1;
constexpr qint32 FlagHide = 2;
constexpr qint32 FlagUsePids = 4;
// Names and packages the user types are kept to this many characters.
constexpr int TypedNameLength = 50;

QString decimal(qint32 value)
{
    return QString::number(value);
}

// PIDs and delays the service does not hold are 0 and shown empty, as the
// file leaves them out.
QString optionalDecimal(qint32 value)
{
    // E.g. 0 gives "" and 256 gives "256"; number() reads the empty text back as 0.
    return value == 0 ? QString() : QString::number(value);
}

qint32 number(const QString &text)
{
    // Text that is no decimal number becomes 0; check rejects such text before edited runs.
    return numbers::parseDecimal(QStringView(text)).value_or(0);
}

std::optional<int> listIndex(qint32 value, int items)
{
    // E.g. a polarisation of 2 with two items gives no choice, so the list shows nothing selected.
    return value >= 0 && value < items ? std::optional<int>(value) : std::nullopt;
}

// A typed name or package; one left as shown keeps the bytes of the file
// (emphasis marks included).
QByteArray typedText(const QString &typed, const QByteArray &stored)
{
    // The comparison is with the display form of the stored bytes, so an untouched field keeps the
    // marks CleanServiceName strips.
    if (!stored.isEmpty() && typed == CleanServiceName(stored))
        return stored;
    // Otherwise control characters are dropped and the text is cut to 50 characters before it is
    // stored as UTF-8.
    return text::cut(text::withoutControlCharacters(typed), TypedNameLength).toUtf8();
}

} // namespace

ServiceDetails::Fields ServiceDetails::fieldsOf(const Service &service)
{
    Fields f;
    f.kind = service.delivery;
    // Only a satellite service shows a position; other kinds leave the field empty.
    if (service.delivery == 's')
        f.position = numbers::formatPosition(service.position);
    f.tsid = decimal(service.tsid);
    f.onid = decimal(service.onid);
    f.dvbNamespace = decimal(service.dvbNamespace);
    f.freq = decimal(service.frequency);
    f.symb = decimal(service.symbolRate);
    f.pol = listIndex(service.polarisation(), 2);
    f.fec = listIndex(service.fec(), fec::HighestRateCode + 1);
    f.extra = QString::fromUtf8(service.transponderExtra());
    f.name = CleanServiceName(service.rawName());
    f.package = CleanServiceName(service.package());
    f.type = decimal(service.type);
    f.sid = decimal(service.sid);
    // A service without a number shows an empty field.
    f.nr = service.number ? decimal(*service.number) : QString();
    f.lock = listIndex(service.lock, 2);
    f.vpid = optionalDecimal(service.videoPid);
    f.apid = optionalDecimal(service.audioPid);
    f.tpid = optionalDecimal(service.teletextPid);
    f.ppid = optionalDecimal(service.pcrPid);
    f.ac3pid = optionalDecimal(service.ac3Pid);
    f.bsDelay = optionalDecimal(service.ac3Delay());
    f.pcmDelay = optionalDecimal(service.pcmDelay());
    f.keep = (service.flags & FlagKeep) != 0;
    f.hide = (service.flags & FlagHide) != 0;
    f.usePids = (service.flags & FlagUsePids) != 0;
    return f;
}

ServiceDetails::Fields ServiceDetails::newFields(const FileSet &set)
{
    Fields f;
    // E.g. a set whose highest number is 120 proposes 121.
    f.nr = decimal(set.highestServiceNumber() + 1);
    f.extra = QStringLiteral(":2:0");
    f.lock = 0;
    return f;
}

QString ServiceDetails::check(const Context &context, Mode mode, const Fields &f)
{
    const auto msg = [&context](const QString &text, const QStringList &values = {}) {
        return context.msg(text, values, FormName);
    };
    const bool satellite = f.kind == 's';
    // These eight fields are required in every mode.
    QList<bool> filled {!f.name.isEmpty(), !f.package.isEmpty(), !f.type.isEmpty(), !f.sid.isEmpty(), !f.tsid.isEmpty(),
        !f.onid.isEmpty(), !f.nr.isEmpty(), f.lock.has_value()};
    // Copy and New also require the transponder fields, Edit does not; a satellite adds
    // polarisation, symbol rate and FEC.
    if (mode != Mode::Edit) {
        filled << !f.position.isEmpty() << !f.freq.isEmpty() << !f.extra.isEmpty() << !f.dvbNamespace.isEmpty();
        if (satellite)
            filled << f.pol.has_value() << !f.symb.isEmpty() << f.fec.has_value();
    }
    if (filled.contains(false))
        return msg(QStringLiteral("Enter something in all fields marked with a red *!"));
    // The checks run in this order, and only the first failing one is reported.
    if (!IsNumeric(f.freq, false))
        return msg(QStringLiteral("Frequency must be a numeric value!"));
    if (!f.apid.isEmpty() && !f.ac3pid.isEmpty())
        return msg(QStringLiteral("Do not specify the audio PID if you also specify the AC3 PID."));
    // Every number is stored in a whole-number field: nothing half-written.
    const std::pair<const char *, const QString *> numeric[] = {{"Transponder ID", &f.tsid}, {"Network ID", &f.onid},
        {"Namespace", &f.dvbNamespace}, {"Frequency", &f.freq}, {"Symbolrate", &f.symb}, {"Service Type", &f.type},
        {"Service ID", &f.sid}, {"Number", &f.nr}, {"Video", &f.vpid}, {"Audio", &f.apid}, {"Teletext", &f.tpid},
        {"PCR", &f.ppid}, {"AC3", &f.ac3pid}, {"Bitstream", &f.bsDelay}, {"PCM", &f.pcmDelay}};
    // Empty optional fields pass; the label is translated under FormName before it goes into the
    // message.
    for (const auto &[label, value] : numeric) {
        if (!value->isEmpty() && !numbers::parseDecimal(QStringView(*value)))
            return msg(
                QStringLiteral("\"%\" must be a whole number in decimal format!"), {msg(QString::fromLatin1(label))});
    }
    return {};
}

Service ServiceDetails::edited(const Service &base, const Fields &f)
{
    // Starting from a copy of base keeps every member that the dialog has no field for.
    Service s = base;
    s.delivery = f.kind;
    s.sid = number(f.sid);
    s.tsid = number(f.tsid);
    s.onid = number(f.onid);
    s.type = number(f.type);
    s.setRawName(typedText(f.name, base.rawName()));
    s.setPackage(typedText(f.package, base.package()));
    s.number = number(f.nr);
    s.frequency = number(f.freq);
    s.symbolRate = number(f.symb);
    // A polarisation or FEC the lists do not offer stays until one is chosen.
    s.setPolarisation(f.pol.value_or(base.polarisation()));
    s.setFec(f.fec.value_or(base.fec()));
    // The transponder extra is rewritten only when its text changed, so untouched bytes stay as
    // stored.
    if (f.extra != QString::fromUtf8(base.transponderExtra()))
        s.setTransponderExtra(text::withoutControlCharacters(f.extra).toUtf8());
    // Terrestrial and cable services get the fixed positions 8888 and 9999 whatever was typed; a
    // satellite position that does not parse keeps base's.
    if (f.kind == 't')
        s.position = 8888;
    else if (f.kind == 'c')
        s.position = 9999;
    else
        s.position = positionValue(f.position).value_or(base.position);
    s.lock = f.lock.value_or(base.lock);
    s.videoPid = number(f.vpid);
    s.audioPid = number(f.apid);
    s.teletextPid = number(f.tpid);
    s.pcrPid = number(f.ppid);
    s.ac3Pid = number(f.ac3pid);
    s.setAc3Delay(number(f.bsDelay));
    s.setPcmDelay(number(f.pcmDelay));
    // E.g. base flags 0x13 with keep on and the others off: 0x13 & ~7 = 0x10, then | 1 gives 0x11.
    s.flags = (base.flags & ~(FlagKeep | FlagHide | FlagUsePids)) | (f.keep ? FlagKeep : 0) | (f.hide ? FlagHide : 0)
        | (f.usePids ? FlagUsePids : 0);
    s.dvbNamespace = number(f.dvbNamespace);
    return s;
}

std::optional<ServiceId> ServiceDetails::save(
    const Context &context, EditHistory &history, Mode mode, ServiceId shown, const Fields &fields)
{
    FileSet &set = history.set();
    if (const QString fault = check(context, mode, fields); !fault.isEmpty()) {
        context.ui().error(fault);
        return std::nullopt;
    }
    const int row = set.services().findId(shown);
    // Edit and Copy need the shown service in the set; otherwise nothing is done and no error is
    // shown. New ignores `shown`.
    if (mode != Mode::New && row < 0)
        return std::nullopt;

    if (mode == Mode::Edit) {
        const Service before = set.services().at(row);
        const Service after = edited(before, fields);
        auto *command = new QUndoCommand(context.msg(QStringLiteral("Change service %"), {after.name()}, FormName));
        // The change replaces the whole service with the edited copy.
        const ChangeServicesCommand::Change change = [after](Service &service) { service = after; };
        // The entries standing for the service name it as reading the set
        // again would: by its key and its name.
        const bool rekeyed = after.key() != before.key();
        const bool renamed = after.name() != before.name();
        if (!rekeyed && !renamed) {
            new ChangeServicesCommand(set, {shown}, change, command);
        } else {
            EntriesFollowServices::change(
                context, history, command, {shown}, change, [&after, shown, rekeyed, renamed](BouquetEntry &entry) {
                    // Returning false leaves the entries of other services untouched.
                    if (entry.serviceId != shown)
                        return false;
                    if (rekeyed) {
                        entry.sid = after.sid;
                        entry.dvbNamespace = after.dvbNamespace;
                        entry.tsid = after.tsid;
                        entry.onid = after.onid;
                        entry.serviceType = after.type;
                    }
                    // Only plain and renamed service entries take the new name; entries of other
                    // kinds keep their name but are still re-keyed.
                    if (renamed && (entry.kind == EntryKind::Service || entry.kind == EntryKind::RenamedService))
                        entry.name = after.name();
                    return true;
                });
        }
        history.push(command);
        return shown;
    }

    Service base = mode == Mode::Copy ? set.services().at(row) : Service {};
    // Both a copied and a new service are stored with isNew cleared.
    base.isNew = false;
    Service added = edited(base, fields);
    // The id follows the set's last one, so a copy never shares the id of its source.
    added.id = set.lastServiceId().next();
    const ServiceId id = added.id;
    auto *command = new QUndoCommand(context.msg(QStringLiteral("Add service %"), {added.name()}, FormName));
    new InsertServicesCommand(set, {std::move(added)}, command);
    history.push(command);
    return id;
}

std::optional<QString> ServiceDetails::calculateNamespace(const Context &context, const QString &formName, char kind,
    const QString &tsid, const QString &nid, const QString &position, const QString &freq)
{
    if (tsid.isEmpty() || nid.isEmpty() || position.isEmpty() || freq.isEmpty()) {
        context.ui().error(
            context.msg(QStringLiteral("You must first enter the satellite position and frequency fields "
                                       "before you can calculate the namespace."),
                {}, formName));
        return std::nullopt;
    }
    if (!IsNumeric(freq, false)) {
        context.ui().error(context.msg(QStringLiteral("Frequency must be a numeric value!"), {}, formName));
        return std::nullopt;
    }
    // The kind letter is passed as a one-character string, and the arguments go in the order tsid,
    // freq, position, nid.
    return CalcNamespace(QString(QLatin1Char(kind)), tsid, freq, position, nid);
}

QStringList ServiceDetails::bouquetsHolding(const FileSet &set, const Service &service)
{
    QStringList lines;
    const ServiceKey key = service.key();
    // Sections are listed TV, then Radio, then Providers.
    for (const Section letter : {Section::Tv, Section::Radio, Section::Provider}) {
        const BouquetSection *section = set.tree().section(letter);
        if (!section)
            continue;
        for (const BouquetNode &node : section->children) {
            const QString line = node.caption + QStringLiteral(" (") + section->caption + QLatin1Char(')');
            for (const BouquetEntry &entry : node.entries) {
                // Entries are matched by service key, not by id, and a bouquet holding the service
                // twice gives two lines.
                if (entry.refersToService() && entry.serviceKey() == key)
                    lines.append(line);
            }
        }
    }
    return lines;
}

std::optional<qint32> ServiceDetails::positionValue(const QString &text)
{
    // Shown with "," as decimal and "." as thousands separator: "19,2", "1.920,0".
    QString plain = text;
    // E.g. "1.920,0" becomes "1920.0", that is 1920 degrees or 19200 tenths; "19,2" becomes 192.
    plain.remove(QLatin1Char('.'));
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double degrees = plain.toDouble(&ok);
    // Values whose tenths fall outside qint32 are rejected before the cast.
    if (!ok || degrees * 10.0 >= 2147483647.0 || degrees * 10.0 <= -2147483648.0)
        return std::nullopt;
    // E.g. "0,25" gives 2.5 + 0.5 = 3 and "-0,25" gives -3: halves round away from zero.
    return static_cast<qint32>(degrees * 10.0 + (degrees >= 0 ? 0.5 : -0.5));
}

} // namespace kestrow
