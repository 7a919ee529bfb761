#pragma once

#include <QString>

namespace kestrow {

enum class LogSeverity : char { Info, Warning, Error };

// The word the log shows and saves for a severity.
[[nodiscard]] inline QString severityText(LogSeverity severity)
{
    switch (severity) {
    case LogSeverity::Info: return QStringLiteral("Info");
    case LogSeverity::Warning: return QStringLiteral("Warning");
    case LogSeverity::Error: return QStringLiteral("Error");
    }
    return {};
}

} // namespace kestrow
