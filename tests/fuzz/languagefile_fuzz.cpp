// A language file: its lines read, the messages it translates looked up and
// filled, its form texts split, and one form's part updated.

#include "core/messages.h"
#include "lang/languagefile.h"

#include <QDateTime>

using namespace kestrow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines
        = LanguageFile::parse(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    Messages messages;
    // The second argument itself holds a '%', the same character the message text uses for its
    // slots.
    messages.setLanguage(QStringLiteral("German"), lines);
    (void)messages.formatMessage(
        QStringLiteral("FormMain"), QStringLiteral("% services in %"), {QStringLiteral("12"), QStringLiteral("100%")});
    for (const QString &line : lines) {
        // "mFormMain.message.English text=translation": the English text asks for its translation.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Searching backwards from the '=' finds the dot before the key. In
        // "mFormMain.message.Hello=Hallo" the first dot is at 9, giving form "FormMain", the last
        // dot is at 17 and the '=' at 23, giving "Hello".
        const qsizetype dot = line.lastIndexOf(QLatin1Char('.'), equals < 0 ? -1 : equals);
        if (equals > 0 && dot > 0)
            (void)messages.formatMessage(line.mid(1, line.indexOf(QLatin1Char('.')) - 1),
                line.mid(dot + 1, equals - dot - 1), {QStringLiteral("%"), QStringLiteral("~")});
        if (const auto property = LanguageFile::parsePropertyLine(line))
            (void)LanguageFile::encode(property->value);
    }
    // The values include "~~" and an '=' so update has to write texts that contain those
    // characters.
    const QList<LanguageFile::FormText> texts {
        {QStringLiteral("bReceive"), QStringLiteral("Caption"), QStringLiteral("Receive")},
        {QStringLiteral("bSend"), QStringLiteral("Hint"), QStringLiteral("Send the set~~to the receiver")},
        {QStringLiteral("bSend"), QStringLiteral("Caption"), QStringLiteral("a=b")}};
    // Update runs once for the language the lines were loaded as and once for English.
    for (const QString &language : {QStringLiteral("German"), QStringLiteral("English")}) {
        // What update returns is joined with CRLF and parsed again, so the parser also sees the
        // update's own output.
        const LanguageFile::UpdateResult result = LanguageFile::update(lines, language, QStringLiteral("FormFTP"),
            texts, QStringLiteral(KESTROW_VERSION), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
        (void)LanguageFile::parse(result.lines.join(QStringLiteral("\r\n")).toUtf8());
    }
    return 0;
}
