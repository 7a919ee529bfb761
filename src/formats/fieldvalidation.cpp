/*
 * Checks the fields of one settings line against a pattern, one letter per field, and stops at the
 * first field that fails. A failure logs three lines in a fixed order (the message with the
 * field's one-based position, the source label, the raw line) and gives false. Parsed H and N
 * numbers go into the caller's array at the field's own position.
 */
#include "formats/fieldvalidation.h"

#include "core/context.h"
#include "core/numbers.h"

namespace kestrow {

bool validateFields(const Context &context, const QString &sourceLabel, QByteArrayView line, QByteArrayView pattern,
    const ReferenceFields &fields, qint32 *values)
{
    // The lambda returns false, so that every check can end with `return fail(...)`.
    const auto fail = [&](const QString &message, const QStringList &values) {
        context.logMsg(LogSeverity::Error, message, values);
        context.writeLog(LogSeverity::Error, sourceLabel);
        context.writeLog(LogSeverity::Error, QString::fromUtf8(line));
        return false;
    };
    // Fields beyond the pattern's length pass unchecked. With pattern "SHN" and only two fields,
    // the line fails here before any field is looked at.
    if (fields.size() < pattern.size())
        return fail(QStringLiteral("Invalid line in settings found and skipped: not enough parameters:"), {});
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QByteArrayView field = fields.at(i);
        switch (pattern.at(i)) {
        case 'S':
            if (field.trimmed().isEmpty())
                return fail(QStringLiteral("Invalid line in settings found and skipped: missing parameter %"),
                    {QString::number(i + 1)});
            break;
        case 'L':
            // A delivery letter: the writer puts back one character, so a longer
            // field would come back as other values.
            if (field.size() != 1 || !QChar::isLetter(static_cast<char16_t>(field.at(0))))
                return fail(
                    QStringLiteral("Invalid line in settings found and skipped: missing or invalid letter parameter %"),
                    {QString::number(i + 1)});
            break;
        case 'H': {
            // An empty field counts as missing and never reaches the parser.
            const auto value = field.isEmpty() ? std::nullopt : numbers::parseHex(field);
            if (!value)
                return fail(
                    QStringLiteral(
                        "Invalid line in settings found and skipped: missing or invalid not-hexadecimal parameter %"),
                    {QString::number(i + 1)});
            if (values)
                values[i] = *value;
            break;
        }
        case 'N': {
            const auto value = field.isEmpty() ? std::nullopt : numbers::parseDecimal(field);
            if (!value)
                return fail(
                    QStringLiteral(
                        "Invalid line in settings found and skipped: missing or invalid not-numeric parameter %"),
                    {QString::number(i + 1)});
            if (values)
                values[i] = *value;
            break;
        }
        // Any other pattern letter leaves its field unchecked.
        default: break;
        }
    }
    return true;
}

} // namespace kestrow
