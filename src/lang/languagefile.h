#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrow {

// A language file ("German.lng"): one entry per line, recognised by its first
// character. "p" lines set a text of a form's component, "m" lines translate
// a message, "v" and "d" lines tell the version and date of the last update.
// The update keeps every translation of a component that still exists and
// marks the lines of components that are gone, so translators see both.
class LanguageFile
{
public:
    // Put in front of the line of a component no form has any more.
    static const QString UnusedMarker;

    // "pFormFTP.bReceive.Caption=Empfangen", split.
    struct PropertyLine
    {
        QString form;
        QString component;
        QString property;
        // With "~~" turned into line breaks.
        QString value;
    };

    // A caption or hint of a component as a form shows it now.
    struct FormText
    {
        QString component;
        // "Caption" or "Hint".
        QString property;
        QString text;
    };

    struct UpdateResult
    {
        QStringList lines;
        // Texts that hold "=" and cannot be written; one message each.
        QStringList skipped;
    };

    // The lines of a file; none when it cannot be read. UTF-8, or Latin-1
    // for a file that is not valid UTF-8.
    [[nodiscard]] static QStringList read(const QString &path);
    // The lines of a file's content, as read() gives them.
    [[nodiscard]] static QStringList parse(const QByteArray &bytes);
    // Writes the lines with CR LF; false when the file could not be written.
    [[nodiscard]] static bool write(const QString &path, const QStringList &lines);

    // A "p" line; nothing for any other line or one without "=" or both dots.
    [[nodiscard]] static std::optional<PropertyLine> parsePropertyLine(const QString &line);

    // One form's part of the update: marks the form's old lines, takes its
    // current texts in (keeping translations unless the file is English),
    // sorts, and puts the version and date lines on top.
    [[nodiscard]] static UpdateResult update(QStringList lines, const QString &language, const QString &formName,
        const QList<FormText> &texts, const QString &version, const QDateTime &now);

    // A text as a line holds it: line breaks as "~~".
    [[nodiscard]] static QString encode(const QString &text);
    [[nodiscard]] static QString decode(const QString &value);
};

} // namespace kestrow
