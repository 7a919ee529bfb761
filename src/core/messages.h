#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace kestrow {

// Makes the texts the program shows and logs: translates the English text
// by the lines of the chosen language file and fills in the values.
class Messages
{
public:
    // Takes the name=value lines of a language file; "English" uses none.
    void setLanguage(const QString &language, const QStringList &lines);
    [[nodiscard]] const QString &language() const { return m_language; }

    // "%" placeholders are filled once each, left to right; "~" becomes a line break.
    [[nodiscard]] QString formatMessage(
        const QString &formName, const QString &text, const QStringList &values = {}) const;

    // The translation of a plain text for a form, or the text itself.
    [[nodiscard]] QString translate(const QString &key, const QString &english) const;
    [[nodiscard]] bool isEnglish() const;

private:
    QString m_language = QStringLiteral("English");
    QHash<QString, QString> m_lines; // lower-case name -> value
};

} // namespace kestrow
