#include "core/messages.h"

namespace kestrow {

void Messages::setLanguage(const QString &language, const QStringList &lines)
{
    m_language = language;
    m_fileLines = lines;
    m_lines.clear();
    m_anyForm.clear();
    const QLatin1String messagePart(".message.");
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).toLower();
        const QString value = line.mid(eq + 1);
        // The first line of a name wins, as a search from the top would find it.
        if (!m_lines.contains(name))
            m_lines.insert(name, value);
        if (line.startsWith(QLatin1Char('m')) && !value.trimmed().isEmpty()) {
            const qsizetype part = name.indexOf(messagePart);
            const QString english = part > 0 ? name.mid(part + messagePart.size()) : QString();
            if (!english.isEmpty() && !m_anyForm.contains(english))
                m_anyForm.insert(english, value);
        }
    }
}

bool Messages::isEnglish() const
{
    return m_language.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0;
}

QString Messages::translateMessage(const QString &formName, const QString &text) const
{
    const QString own = m_lines.value((QLatin1Char('m') + formName + QLatin1String(".message.") + text).toLower());
    if (!own.trimmed().isEmpty())
        return own;
    const QString any = m_anyForm.value(text.toLower());
    return any.isEmpty() ? text : any;
}

QString Messages::formatMessage(const QString &formName, const QString &text, const QStringList &values) const
{
    // English needs no lookup: the key is not even made (commands log a
    // line for each of 100,000 services).
    QString result = isEnglish() ? text : translateMessage(formName, text);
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
