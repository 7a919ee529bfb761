/*
 * The transponder dialog's logic apart from its widgets: it turns a service's tuning data into
 * field texts, checks the typed fields and writes them back. save() runs check(), builds the new
 * key from the namespace, transport stream and network id fields, and collects the services on the
 * old key. When the key changes to one that other services use already, it asks first. It then
 * pushes one command that gives every collected service the same change and, with a changed key,
 * also rewrites matching bouquet entries through EntriesFollowServices.
 */
#include "edit/transponderedit.h"

#include "core/context.h"
#include "core/fec.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/ui.h"
#include "edit/changeservicescommand.h"
#include "edit/edithistory.h"
#include "edit/entriesfollowservices.h"
#include "edit/servicedetails.h"

#include <QUndoCommand>

#include <vector>

namespace kestrow {

const QString TransponderEdit::FormName = QStringLiteral("FormTransponder");

namespace {

TransponderKey keyOf(const Service &service)
{
    return {service.dvbNamespace, service.tsid, service.onid};
}

// A stored value outside the list gives no selection: with 2 items, 1 selects the second item,
// while 2 and -1 select none.
std::optional<int> listIndex(qint32 value, int items)
{
    return value >= 0 && value < items ? std::optional<int>(value) : std::nullopt;
}

// A text that does not parse reads as 0; save calls this only after check has passed, so a filled
// numeric field parses and only a blank symbol rate gives 0.
qint32 number(const QString &text)
{
    return numbers::parseDecimal(QStringView(text)).value_or(0);
}

} // namespace

TransponderEdit::Fields TransponderEdit::fieldsOf(const Service &service)
{
    Fields f;
    if (service.delivery == 's')
        f.position = numbers::formatPosition(service.position);
    f.tsid = QString::number(service.tsid);
    f.onid = QString::number(service.onid);
    f.dvbNamespace = QString::number(service.dvbNamespace);
    f.freq = QString::number(service.frequency);
    f.symb = QString::number(service.symbolRate);
    f.pol = listIndex(service.polarisation(), 2);
    // FEC codes above fec::HighestRateCode show as no selection.
    f.fec = listIndex(service.fec(), fec::HighestRateCode + 1);
    f.extra = QString::fromUtf8(service.transponderExtra());
    return f;
}

QList<ServiceId> TransponderEdit::servicesOn(const FileSet &set, const TransponderKey &key)
{
    QList<ServiceId> ids;
    for (const Service &service : set.services()) {
        if (keyOf(service) == key)
            ids.append(service.id);
    }
    return ids;
}

QString TransponderEdit::check(const Context &context, char kind, const Fields &f)
{
    const auto msg = [&context](const QString &text, const QStringList &values = {}) {
        return context.msg(text, values, FormName);
    };
    // Five fields are required for every kind; satellites add polarisation, symbol rate and FEC.
    QList<bool> filled {
        !f.position.isEmpty(), !f.onid.isEmpty(), !f.tsid.isEmpty(), !f.freq.isEmpty(), !f.dvbNamespace.isEmpty()};
    if (kind == 's')
        filled << f.pol.has_value() << !f.symb.isEmpty() << f.fec.has_value();
    if (filled.contains(false))
        return msg(QStringLiteral("Enter something in all fields marked with a red *!"));
    if (!IsNumeric(f.freq, false))
        return msg(QStringLiteral("Frequency must be a numeric value!"));
    // Every number goes into a whole-number field of each service: nothing half-written.
    const std::pair<const char *, const QString *> numeric[] = {{"Transponder ID", &f.tsid}, {"Network ID", &f.onid},
        {"Namespace", &f.dvbNamespace}, {"Frequency", &f.freq}, {"Symbolrate", &f.symb}};
    for (const auto &[label, value] : numeric) {
        // A blank field passes here, since a symbol rate is only required for satellites; the
        // label goes through msg as well, so it is shown in the form's wording.
        if (!value->isEmpty() && !numbers::parseDecimal(QStringView(*value)))
            return msg(
                QStringLiteral("\"%\" must be a whole number in decimal format!"), {msg(QString::fromLatin1(label))});
    }
    return {};
}

std::optional<int> TransponderEdit::save(const Context &context, EditHistory &history, const TransponderKey &old,
    char kind, const Fields &f, bool showResults)
{
    FileSet &set = history.set();
    if (const QString fault = check(context, kind, f); !fault.isEmpty()) {
        context.ui().error(fault);
        return std::nullopt;
    }
    const TransponderKey key {number(f.dvbNamespace), number(f.tsid), number(f.onid)};
    const QList<ServiceId> ids = servicesOn(set, old);
    // The question comes only when the key changed and some service already sits on the new key;
    // any answer but Yes returns before anything is set busy or changed.
    if (key != old && !servicesOn(set, key).isEmpty()
        && context.ui().confirm(
               context.msg(QStringLiteral("You changed the key data of the transponder definition but a "
                                          "transponder with this key already exists.~~Are you sure you "
                                          "want to add the services of this transponder to the already "
                                          "existing transponder?"),
                   {}, FormName))
            != Ui::Answer::Yes)
        return std::nullopt;

    context.ui().setBusy(true);
    const qint32 freq = number(f.freq);
    const qint32 symb = number(f.symb);
    const std::optional<qint32> position = ServiceDetails::positionValue(f.position);
    const QByteArray typedExtra = text::withoutControlCharacters(f.extra).toUtf8();
    const QString extra = f.extra;
    auto *command = new QUndoCommand(context.msg(QStringLiteral("Change transponder data"), {}, FormName));
    // The lambda captures by value, so it stays valid when the command is redone later, and it
    // runs once per service, so the fallbacks for polarisation and FEC use each service's own
    // value.
    const ChangeServicesCommand::Change change = [=](Service &s) {
        s.tsid = key.tsid;
        s.onid = key.onid;
        s.frequency = freq;
        s.symbolRate = symb;
        // A polarisation or FEC the lists do not offer stays until one is chosen.
        s.setPolarisation(f.pol.value_or(s.polarisation()));
        s.setFec(f.fec.value_or(s.fec()));
        // Position changes only for satellite services and only when the field gave a value.
        if (s.delivery == 's' && position)
            s.position = *position;
        s.dvbNamespace = key.dvbNamespace;
        // Other parameters left as shown keep their bytes.
        if (extra != QString::fromUtf8(s.transponderExtra()))
            s.setTransponderExtra(typedExtra);
    };
    // With an unchanged key the entries still match their services, so only the services change.
    if (key == old) {
        new ChangeServicesCommand(set, ids, change, command);
    } else {
        // Every entry on the old transponder, also one whose service is gone.
        EntriesFollowServices::change(context, history, command, ids, change, [&key, &old](BouquetEntry &entry) {
            // An entry matches on the three parts of the old key alone; it then takes the new key,
            // and only then does the lambda return true.
            if (entry.dvbNamespace != old.dvbNamespace || entry.tsid != old.tsid || entry.onid != old.onid)
                return false;
            entry.dvbNamespace = key.dvbNamespace;
            entry.tsid = key.tsid;
            entry.onid = key.onid;
            return true;
        });
    }
    history.push(command);
    context.ui().setBusy(false);
    // The count covers the services from the old key, not those already on the new key.
    const int count = static_cast<int>(ids.size());
    if (showResults)
        context.ui().information(
            context.msg(QStringLiteral("Transponder data of % services changed."), {QString::number(count)}, FormName));
    return count;
}

} // namespace kestrow
