#pragma once

#include "core/logseverity.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

namespace kestrow {

class Context;

// A log line written once per service: translated once, then filled as
// formatMessage fills it (each "%" once, left to right; "~" a line break), which
// on 100,000 services is most of a command's time otherwise.
class LogLine
{
public:
    LogLine(const Context &context, const QString &text);

    void write(LogSeverity severity, std::initializer_list<QStringView> values) const;

private:
    const Context &m_context;
    QStringList m_parts;
};

} // namespace kestrow
