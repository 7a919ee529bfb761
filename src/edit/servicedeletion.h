#pragma once

#include "core/servicetable.h"

#include <QHash>
#include <QList>
#include <QString>

class QUndoCommand;

namespace kestrow {

class Context;
class EditHistory;
class FileSet;

// Deleting services, and the entries that stand for them in the bouquets.
// Each function asks what it has to ask, logs and reports, and pushes one
// command on the history (none when nothing goes).
class ServiceDeletion
{
public:
    struct Options
    {
        // "ConfirmBeforeDelete": ask before services go.
        bool confirm = true;
        // "ShowResultMessages": tell what went.
        bool showResults = true;
        // The command's name in the history when the deletion is part of
        // another command (a cut); empty: "Delete % service(s)".
        QString commandText = {};
    };

    // Deletes the services (in list order; unknown ids are passed over)
    // with every entry in every bouquet that stands for them. Returns how
    // many services went: 0 when the user declined or none was given.
    static int deleteServices(
        const Context &context, EditHistory &history, const QList<ServiceId> &services, Options options);

    // Adds to `command` the removal of the services (unknown ids are passed
    // over) with every entry that stands for them; nothing is asked, logged or
    // pushed. Gives how many entries of each service go.
    static QHash<ServiceId, int> addDeletion(
        const Context &context, EditHistory &history, const QList<ServiceId> &services, QUndoCommand *command);
    // Deletes every entry that stands for one of the services from every
    // bouquet; the services stay. Nothing is asked. Returns how many entries went.
    static int deleteFromAllBouquets(
        const Context &context, EditHistory &history, const QList<ServiceId> &services, bool showResults);
};

} // namespace kestrow
