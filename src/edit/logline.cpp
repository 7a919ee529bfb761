/*
 * Builds log lines from a translated template that is split once on "%" and then filled with
 * values. Each write first adds up the exact length, then copies the parts and values into one
 * preallocated string, and passes it to the context's log.
 */
#include "edit/logline.h"

#include "core/context.h"
#include "core/context.h"

#include <cstring>

namespace kestrow {

LogLine::LogLine(const Context &context, const QString &text)
    : m_context(context)
    , m_parts(context.msg(text).split(QLatin1Char('%')))
{ }

void LogLine::write(LogSeverity severity, std::initializer_list<QStringView> values) const
{
    // The line is written straight into one allocation of its size: each
    // "%" gives way to a value, or stays when there is none left.
    qsizetype size = 0;
    for (const QString &part : m_parts)
        size += part.size();
    // Walks the values the same way the filling loop below does, so the length reserved always
    // equals what is written. For example, "Service % set to type TV" with "BBC" gives 8 + 15 + 3
    // = 26.
    auto filling = values.begin();
    for (qsizetype i = 1; i < m_parts.size(); ++i)
        size += filling != values.end() ? (filling++)->size() : 1;
    QString line(size, Qt::Uninitialized);
    QChar *at = line.data();
    const auto put = [&at](QStringView text) {
        // An empty view may have no data pointer, so nothing is copied for it; the cursor still
        // moves by zero.
        if (!text.isEmpty())
            std::memcpy(at, text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
        at += text.size();
    };
    // Splitting always yields at least one part, so first() exists even for an empty template.
    put(m_parts.first());
    auto value = values.begin();
    for (qsizetype i = 1; i < m_parts.size(); ++i) {
        if (value != values.end()) {
            QChar *const from = at;
            put(*value++);
            // Only the characters of the inserted value are scanned, and each "~" in it becomes
            // "\r".
            for (QChar *c = from; c < at; ++c) {
                if (*c == QLatin1Char('~'))
                    *c = QLatin1Char('\r');
            }
        } else {
            *at++ = QLatin1Char('%');
        }
        put(m_parts.at(i));
    }
    m_context.writeLog(severity, line);
}

} // namespace kestrow
