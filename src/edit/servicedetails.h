#pragma once

#include "core/service.h"
#include "core/servicetable.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrow {

class Context;
class EditHistory;
class FileSet;

// The service details dialog's work apart from its widgets: what it shows
// of a service, the checks of its Save, the service its fields describe and
// the one command that stores it.
class ServiceDetails
{
public:
    enum class Mode { Edit, Copy, New };

    // The dialog's fields as typed; a list without a chosen item is nothing.
    struct Fields
    {
        // "s" satellite, "t" terrestrial, "c" cable.
        char kind = 's';
        QString position;
        QString tsid;
        QString onid;
        QString dvbNamespace;
        QString freq;
        QString symb;
        std::optional<int> pol;
        std::optional<int> fec;
        QString extra;
        QString name;
        QString package;
        QString type;
        QString sid;
        QString nr;
        std::optional<int> lock;
        QString vpid;
        QString apid;
        QString tpid;
        QString ppid;
        QString ac3pid;
        QString bsDelay;
        QString pcmDelay;
        bool keep = false;
        bool hide = false;
        bool usePids = false;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    // The fields of a service as the dialog shows them (name and package in
    // their display form); a polarisation or FEC beyond the lists is no choice.
    [[nodiscard]] static Fields fieldsOf(const Service &service);
    // The fields of a new service: its proposed number, ":2:0", lock "Disabled".
    [[nodiscard]] static Fields newFields(const FileSet &set);

    // The first check Save fails, as the message for the user; empty when all pass.
    [[nodiscard]] static QString check(const Context &context, Mode mode, const Fields &fields);

    // The service the fields describe, made from `base` (the service shown;
    // a blank one for a new service). Only the K, H and P flags change; a
    // name or package left as shown keeps its bytes.
    [[nodiscard]] static Service edited(const Service &base, const Fields &fields);

    // Save: checks (an error box and nothing done when one fails), then
    // pushes one command that changes the service (and re-keys the entries
    // that stand for it when its key changed) or adds the new one. Returns
    // the id of the service stored, nothing when a check failed.
    static std::optional<ServiceId> save(
        const Context &context, EditHistory &history, Mode mode, ServiceId shown, const Fields &fields);

    // "Calculate Namespace" of both dialogs: the namespace of a transponder,
    // or nothing after the error box of a check (messages of `formName`).
    [[nodiscard]] static std::optional<QString> calculateNamespace(const Context &context, const QString &formName,
        char kind, const QString &tsid, const QString &nid, const QString &position, const QString &freq);

    // One line per entry that stands for the service: "bouquet (section)",
    // TV bouquets first, then Radio, then Providers.
    [[nodiscard]] static QStringList bouquetsHolding(const FileSet &set, const Service &service);

    // A position entry such as "19,2" in tenths of a degree; nothing for other text.
    [[nodiscard]] static std::optional<qint32> positionValue(const QString &text);

    // The dialog's form name, under which its messages are translated.
    static const QString FormName;
};

} // namespace kestrow
