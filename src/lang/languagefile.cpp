/*
 * Reads, writes and updates language files line by line. read and parse turn bytes into lines, and
 * write stores them with CR LF. parsePropertyLine splits a "p" entry, and encode and decode
 * convert line breaks to and from "~~". update is called once per form on the same line list: it
 * marks that form's old entries, revives or appends the current texts, sorts, and puts a fresh
 * version and date pair on top.
 */
#include "lang/languagefile.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace kestrow {

const QString LanguageFile::UnusedMarker = QStringLiteral("<not used anymore>");

QStringList LanguageFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

QStringList LanguageFile::parse(const QByteArray &bytes)
{
    // The decoder is stateless, and any invalid UTF-8 sequence sets hasError. The whole file is
    // then reread as Latin-1, so one bad byte switches the encoding of every line.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // A leading byte order mark would otherwise become part of the first line and hide its first
    // character.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The final line break leaves an empty last item, which is dropped. For example, "a\r\nb\r\n"
    // gives ["a","b"], not three lines.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

bool LanguageFile::write(const QString &path, const QStringList &lines)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return file.write(bytes) == bytes.size() && file.commit();
}

std::optional<LanguageFile::PropertyLine> LanguageFile::parsePropertyLine(const QString &line)
{
    // For "pFormFTP.bReceive.Caption=Empfangen", name is "FormFTP.bReceive.Caption". It splits at
    // the first two dots into "FormFTP", "bReceive" and "Caption". The value starts after the
    // first "=". Any later dots stay in the property.
    if (!line.startsWith(QLatin1Char('p')))
        return std::nullopt;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    const QString name = line.mid(1, equals - 1);
    const qsizetype firstDot = name.indexOf(QLatin1Char('.'));
    if (firstDot < 0)
        return std::nullopt;
    const qsizetype secondDot = name.indexOf(QLatin1Char('.'), firstDot + 1);
    if (secondDot < 0)
        return std::nullopt;
    return PropertyLine {name.left(firstDot), name.mid(firstDot + 1, secondDot - firstDot - 1), name.mid(secondDot + 1),
        decode(line.mid(equals + 1))};
}

QString LanguageFile::encode(const QString &text)
{
    QString result = text;
    // CR LF is replaced before a lone LF, so a Windows line break becomes one "~~" and not two.
    result.replace(QLatin1String("\r\n"), QLatin1String("~~"));
    result.replace(QLatin1Char('\n'), QLatin1String("~~"));
    return result;
}

QString LanguageFile::decode(const QString &value)
{
    QString result = value;
    result.replace(QLatin1String("~~"), QLatin1String("\n"));
    return result;
}

LanguageFile::UpdateResult LanguageFile::update(QStringList lines, const QString &language, const QString &formName,
    const QList<FormText> &texts, const QString &version, const QDateTime &now)
{
    UpdateResult result;
    // Any version and date lines are removed, whatever their case, because new ones are prepended
    // at the end. Updating several forms in turn therefore still leaves a single pair.
    lines.removeIf([](const QString &line) {
        const QChar first = line.isEmpty() ? QChar() : line.at(0).toLower();
        return first == QLatin1Char('v') || first == QLatin1Char('d');
    });
    // The form's lines are marked first; each text still shown takes its
    // line back below.
    QHash<QString, qsizetype> marked; // lower-case name with the marker -> line
    // Only "p" lines of this form are marked. Lines already carrying the marker start with "<",
    // fail the "p" test and stay marked once.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<PropertyLine> line = parsePropertyLine(lines.at(i));
        if (!line || line->form != formName)
            continue;
        lines[i].prepend(UnusedMarker);
    }
    // The map now indexes every marked line, including those marked by earlier updates. A
    // component that comes back to a form therefore gets its old translation back.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!line.startsWith(UnusedMarker))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            marked.insert(line.left(equals).toLower(), i);
    }
    const bool english = language == QLatin1String("English");
    for (const FormText &formText : texts) {
        QString text = encode(formText.text);
        const bool caption = formText.property == QLatin1String("Caption");
        // Captions are compared trimmed, while hints keep their surrounding spaces.
        if (caption)
            text = text.trimmed();
        if (text.trimmed().isEmpty() || (caption && text == QLatin1String("-")))
            continue;
        if (text.contains(QLatin1Char('='))) {
            result.skipped.append((caption ? QStringLiteral("Caption") : QStringLiteral("Hint"))
                + QStringLiteral(" skipped for processing, it contains an \"=\" sign.\n\nLanguage: ") + language
                + QStringLiteral("\nForm: ") + formName + QStringLiteral("\nName: ") + formText.component
                + QStringLiteral("\nValue: ") + text);
            continue;
        }
        const QString key = QLatin1Char('p') + formName + QLatin1Char('.') + formText.component + QLatin1Char('.')
            + formText.property;
        // Keys are compared in lower case, so an entry that differs from the form only in case is
        // still recognised.
        const auto existing = marked.constFind((UnusedMarker + key).toLower());
        if (existing == marked.constEnd()) {
            lines.append(key + QLatin1Char('=') + text);
            // A second text under the same name keeps the first one's line.
            marked.insert((UnusedMarker + key).toLower(), -1);
        } else if (existing.value() >= 0) {
            QString &line = lines[existing.value()];
            // An English file takes the form's current text. Any other language keeps its
            // translation and only loses the marker.
            if (english)
                line = key + QLatin1Char('=') + text;
            else
                line.remove(0, UnusedMarker.size());
            marked[(UnusedMarker + key).toLower()] = -1;
        }
    }
    // Marked lines start with "<", which sorts before letters, so they gather above the "m" and
    // "p" entries. The sort is stable, so duplicates keep their order.
    std::stable_sort(lines.begin(), lines.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    lines.prepend(QLatin1Char('D') + now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    lines.prepend(QLatin1Char('v') + version);
    result.lines = lines;
    return result;
}

} // namespace kestrow
