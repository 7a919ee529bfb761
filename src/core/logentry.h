#pragma once

#include <QString>

namespace kestrow {

struct LogEntry
{
    QString Severity;
    QString Time;
    QString Text;
};

} // namespace kestrow
