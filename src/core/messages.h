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
    // The language file's lines as read, for the forms' texts.
    [[nodiscard]] const QStringList &lines() const { return m_fileLines; }

    // "%" placeholders are filled once each, left to right; "~" becomes a line break.
    [[nodiscard]] QString formatMessage(
        const QString &formName, const QString &text, const QStringList &values = {}) const;

    [[nodiscard]] bool isEnglish() const;

private:
    [[nodiscard]] QString translateMessage(const QString &formName, const QString &text) const;

    QString m_language = QStringLiteral("English");
    QStringList m_fileLines;
    QHash<QString, QString> m_lines; // lower-case name -> value
    // A message's translation made for any form, for a form whose own line is
    // missing: the words are the same wherever the message is shown.
    QHash<QString, QString> m_anyForm; // lower-case English text -> value
};

} // namespace kestrow
