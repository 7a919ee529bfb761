#pragma once

#include "core/servicetable.h"
#include "core/transponder.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrow {

class Context;
class EditHistory;
class FileSet;
struct Service;

// The transponder dialog's work apart from its widgets: the tuning data of
// one transponder, written to every service on it, and its key to every
// bouquet entry that refers to one of them, as one command.
class TransponderEdit
{
public:
    // The dialog's fields as typed; a list without a chosen item is nothing.
    struct Fields
    {
        QString position;
        QString tsid;
        QString onid;
        QString dvbNamespace;
        QString freq;
        QString symb;
        std::optional<int> pol;
        std::optional<int> fec;
        QString extra;
    };

    // The fields of a service's transponder as the dialog shows them.
    [[nodiscard]] static Fields fieldsOf(const Service &service);
    // The services on a transponder, in the order of the set.
    [[nodiscard]] static QList<ServiceId> servicesOn(const FileSet &set, const TransponderKey &key);

    // The first check Save fails, as the message for the user; empty when all pass.
    [[nodiscard]] static QString check(const Context &context, char kind, const Fields &fields);

    // Save: checks (error box, nothing done), asks before the services join
    // a transponder that exists already, then pushes one command and tells
    // how many services changed. Returns that count, nothing when a check
    // failed or the user said No.
    static std::optional<int> save(const Context &context, EditHistory &history, const TransponderKey &old, char kind,
        const Fields &fields, bool showResults);

    static const QString FormName;
};

} // namespace kestrow
