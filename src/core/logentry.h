/*
 * One line of the log: its severity, time text and message.
 */
#pragma once

#include "core/logseverity.h"

#include <QString>

namespace kestrow {

struct LogEntry
{
    LogSeverity severity = LogSeverity::Info;
    QString time;
    QString text;
};

} // namespace kestrow
