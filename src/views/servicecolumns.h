#pragma once

#include "core/servicetable.h"
#include "views/servicecolumn.h"

#include <QList>
#include <Qt>
#include <QString>

namespace kestrow {

class Context;
class FileSet;

// The columns of the services list: the caption, design width and alignment
// of each, the text it shows for a service, the order a click on its
// heading asks for, and the tip of a row.
class ServiceColumns
{
public:
    // The columns the list has (Id lies beyond them) and the first ones,
    // which it always shows.
    static constexpr int Count = 21;
    static constexpr int BasicCount = 7;

    [[nodiscard]] static QString text(const FileSet &set, const Service &service, ServiceColumn column);
    [[nodiscard]] static QString caption(ServiceColumn column);
    [[nodiscard]] static int width(ServiceColumn column);
    [[nodiscard]] static Qt::Alignment alignment(ServiceColumn column);
    // The fields a click on the column's heading orders the list by, always
    // ascending; the name is the second key when useServiceName is set.
    [[nodiscard]] static QList<ServiceField> ordering(ServiceColumn column, bool useServiceName);

    [[nodiscard]] static QString satelliteText(const FileSet &set, const Service &service);
    [[nodiscard]] static QString fecText(qint32 fec);
    [[nodiscard]] static QString flagsText(const Service &service);
    // The tip of a row: lock and "New" facts, or empty.
    [[nodiscard]] static QString toolTip(const Context &context, const Service &service);
};

} // namespace kestrow
