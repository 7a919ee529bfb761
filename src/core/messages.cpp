#include "core/messages.h"

namespace kestrow {

void Messages::setLanguage(const QString &language, const QStringList &lines)
{
    m_language = language;
    m_lines.clear();
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).toLower();
        // The first line of a name wins, as a search from the top would find it.
        if (!m_lines.contains(name))
            m_lines.insert(name, line.mid(eq + 1));
    }
}

bool Messages::isEnglish() const
{
    return m_language.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0;
}

QString Messages::translate(const QString &key, const QString &english) const
{
    if (isEnglish())
        return english;
    const QString value = m_lines.value(key.toLower());
    return value.trimmed().isEmpty() ? english : value;
}

QString Messages::formatMessage(const QString &formName, const QString &text, const QStringList &values) const
{
    // English needs no lookup: the key is not even made (commands log a
    // line for each of 100,000 services).
    QString result
        = isEnglish() ? text : translate(QLatin1Char('m') + formName + QLatin1String(".message.") + text, text);
    // Each value fills the first "%" after the previous value, so a "%" inside
    // a value stays text.
    qsizetype from = 0;
    for (const QString &value : values) {
        const qsizetype at = result.indexOf(QLatin1Char('%'), from);
        if (at < 0)
            break;
        result.replace(at, 1, value);
        from = at + value.size();
    }
    result.replace(QLatin1Char('~'), QLatin1Char('\r'));
    return result;
}

} // namespace kestrow
