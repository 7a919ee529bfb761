#pragma once

#include "core/servicetable.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrow {

class Context;
class EditHistory;

// Changes of one field of many services at once: the type, the package,
// the network and transport stream ids, and the band plan of the
// frequencies. Each asks what it has to ask first and is then one step on
// the history.
class MassEdits
{
public:
    // Makes the services (in list order) TV services, with every entry of
    // every bouquet that stands for them. Returns how many services changed.
    static int changeTypeToTv(const Context &context, EditHistory &history, const QList<ServiceId> &services);

    // Ask for the new value, pre-filled from the first service, and give it
    // to all of them. False when the user cancelled, declined or gave no
    // valid value; nothing changes then.
    static bool editPackage(const Context &context, EditHistory &history, const QList<ServiceId> &services);
    // Only the services change: their bouquet entries keep the id they have.
    static bool editNetworkId(const Context &context, EditHistory &history, const QList<ServiceId> &services);
    static bool editTransponderId(const Context &context, EditHistory &history, const QList<ServiceId> &services);

    // Network and transport stream ids are 16-bit fields of the broadcast:
    // a whole decimal number from 0 to 65535, blanks around it allowed.
    [[nodiscard]] static std::optional<qint32> parseId(const QString &text);

    // Convert the band plan of the services shown (in list order), each
    // once. DishPro mirrors horizontal frequencies about 25.6 GHz and makes
    // them vertical; Legacy mirrors those at 12.7 GHz and above back and
    // makes them horizontal. Returns how many services were converted.
    static int convertToDishPro(
        const Context &context, EditHistory &history, const QList<ServiceId> &shown, bool showResults);
    static int convertToLegacy(
        const Context &context, EditHistory &history, const QList<ServiceId> &shown, bool showResults);
};

} // namespace kestrow
