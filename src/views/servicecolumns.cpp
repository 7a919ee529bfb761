/*
 * Maps each services-list column to its heading data and to the text it shows for a service. A
 * table indexed by the ServiceColumn value holds each column's caption, design width, alignment
 * and the ServiceField a click sorts by. text switches on the column and uses satelliteText,
 * fecText and flagsText for the derived cells. toolTip builds a row's tip from the lock and new
 * marks.
 */
#include "views/servicecolumns.h"

#include "core/context.h"
#include "core/fec.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/text.h"

#include <QStringList>

namespace kestrow {

namespace {

// One column's heading caption, design width, cell alignment and the field that sorting by it
// uses.
struct ColumnInfo
{
    const char *caption;
    int width;
    Qt::Alignment alignment;
    ServiceField field;
};

// Every alignment centres the text vertically; only the horizontal part differs between columns.
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;

// In the order of ServiceColumn; the hidden Id column last.
const ColumnInfo Columns[ServiceColumns::Count + 1] = {
    {"Service", 100, Left, ServiceField::CleanName},
    {"Package", 100, Left, ServiceField::Package},
    {"Type", 40, Left, ServiceField::TypeTxt},
    {"Ch.Nr.", 45, Right, ServiceField::Nr},
    {"Satellite", 90, Left, ServiceField::Pos},
    {"Frequency", 70, Right, ServiceField::Freq},
    {"Pol", 30, Centre, ServiceField::Pol},
    {"SymbolRate", 70, Right, ServiceField::Symb},
    {"FEC", 32, Centre, ServiceField::FEC},
    {"SatPos", 50, Right, ServiceField::Pos},
    {"SID", 45, Right, ServiceField::SID},
    {"TSID", 45, Right, ServiceField::TSID},
    {"NID", 45, Right, ServiceField::NID},
    {"Type", 45, Right, ServiceField::Type},
    {"VPID", 40, Right, ServiceField::VPID},
    {"APID", 40, Right, ServiceField::APID},
    {"TPID", 40, Right, ServiceField::TPID},
    {"PPID", 40, Right, ServiceField::PPID},
    {"3PID", 40, Right, ServiceField::AC3PID},
    {"Namespace", 75, Right, ServiceField::Uniq},
    {"Flags", 40, Left, ServiceField::Flags},
    {"", 50, Left, ServiceField::Id},
};

const ColumnInfo &infoOf(ServiceColumn column)
{
    // The enum value indexes the table directly, so the table rows must stay in ServiceColumn
    // order, with Id at index Count.
    return Columns[static_cast<int>(column)];
}

bool isSatellite(const Service &service)
{
    // Delivery 's' is satellite; text and satelliteText treat 't' as terrestrial and any other
    // value as cable.
    return service.delivery == 's';
}

} // namespace

QString ServiceColumns::text(const FileSet &set, const Service &service, ServiceColumn column)
{
    switch (column) {
    case ServiceColumn::Name: return service.name();
    case ServiceColumn::Package: return CleanServiceName(service.package());
    case ServiceColumn::TypeText: return set.serviceTypeText(service.type);
    // A service without a channel number shows an empty cell, not 0.
    case ServiceColumn::ChannelNumber: return service.number ? QString::number(*service.number) : QString();
    case ServiceColumn::Satellite: return satelliteText(set, service);
    case ServiceColumn::Frequency: return QString::number(service.frequency);
    case ServiceColumn::Polarisation:
        // Any non-zero polarisation shows V and zero shows H; services that are not satellite show
        // nothing.
        return isSatellite(service) ? (service.polarisation() != 0 ? QStringLiteral("V") : QStringLiteral("H"))
                                    : QString();
    case ServiceColumn::SymbolRate: return isSatellite(service) ? QString::number(service.symbolRate) : QString();
    case ServiceColumn::FEC: return isSatellite(service) ? fecText(service.fec()) : QString();
    case ServiceColumn::Position:
        if (service.delivery == 's')
            return numbers::formatPosition(service.position);
        return service.delivery == 't' ? QStringLiteral("T") : QStringLiteral("C");
    case ServiceColumn::SID: return QString::number(service.sid);
    case ServiceColumn::TSID: return QString::number(service.tsid);
    case ServiceColumn::NID: return QString::number(service.onid);
    case ServiceColumn::Type: return QString::number(service.type);
    case ServiceColumn::VPID: return QString::number(service.videoPid);
    case ServiceColumn::APID: return QString::number(service.audioPid);
    case ServiceColumn::TPID: return QString::number(service.teletextPid);
    case ServiceColumn::PPID: return QString::number(service.pcrPid);
    case ServiceColumn::AC3PID: return QString::number(service.ac3Pid);
    case ServiceColumn::Namespace: return QString::number(service.dvbNamespace);
    case ServiceColumn::Flags: return flagsText(service);
    case ServiceColumn::Id: return QString::number(service.id.value());
    }
    return {};
}

QString ServiceColumns::caption(ServiceColumn column)
{
    return QString::fromLatin1(infoOf(column).caption);
}

int ServiceColumns::width(ServiceColumn column)
{
    return infoOf(column).width;
}

Qt::Alignment ServiceColumns::alignment(ServiceColumn column)
{
    return infoOf(column).alignment;
}

QList<ServiceField> ServiceColumns::ordering(ServiceColumn column, bool useServiceName)
{
    // Satellite and SatPos both sort by Pos, so the Satellite column orders by position number,
    // not by the name it shows. Example: with useServiceName set, Frequency gives [Freq,
    // CleanName], while Service gives [CleanName] alone.
    const ServiceField field = infoOf(column).field;
    QList<ServiceField> ordering {field};
    if (useServiceName && field != ServiceField::CleanName)
        ordering.append(ServiceField::CleanName);
    return ordering;
}

QString ServiceColumns::satelliteText(const FileSet &set, const Service &service)
{
    if (service.delivery == 's') {
        // The position's name from the set is used only when the position is found and its name is
        // not empty; otherwise the raw number is shown.
        const int row = set.positions().find(service.position);
        if (row >= 0 && !set.positions().at(row).name.isEmpty())
            return set.positions().at(row).name;
        return QString::number(service.position);
    }
    if (service.delivery == 't')
        return QStringLiteral("Terrestrial");
    return QStringLiteral("Cable");
}

QString ServiceColumns::fecText(qint32 fec)
{
    if (fec == fec::Auto)
        return QStringLiteral("auto");
    if (fec == fec::None)
        return QStringLiteral("none");
    // A code that is neither auto, none nor a known rate shows "invalid".
    if (const auto rate = fec::rateOf(fec))
        return QString::fromLatin1(*rate);
    return QStringLiteral("invalid");
}

QString ServiceColumns::flagsText(const Service &service)
{
    QString text;
    // The letters come in the order L, K, H, P. Example: lock 1, flags 5 and isNew give "LKP New".
    if (service.lock == 1)
        text += QLatin1Char('L');
    if (service.flags & 1)
        text += QLatin1Char('K');
    if (service.flags & 2)
        text += QLatin1Char('H');
    if (service.flags & 4)
        text += QLatin1Char('P');
    // The program's own mark, never a bit of the file.
    if (service.isNew)
        text += QLatin1String(" New");
    // Trimming drops the leading space when New is the only mark, so the result is "New".
    return text.trimmed();
}

QString ServiceColumns::toolTip(const Context &context, const Service &service)
{
    const bool locked = service.lock == 1;
    QStringList lines;
    if (locked)
        lines.append(context.msg(QStringLiteral("Parental Lock is On")));
    if (service.isNew)
        lines.append(context.msg(QStringLiteral("Service is added by the compare function.")));
    // The lines are joined with a carriage return; with neither fact set, the tip is empty.
    return lines.join(QLatin1Char('\r'));
}

} // namespace kestrow
