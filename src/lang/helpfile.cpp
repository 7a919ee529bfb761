/*
 * Opens the user guide for a language through the opener given at construction. When the language
 * has no guide it falls back to the English one. If neither file is found, or the opener refuses
 * the file, the user is told and the event is logged.
 */
#include "lang/helpfile.h"

#include "core/context.h"
#include "core/datafiles.h"
#include "core/ui.h"

#include <QDir>

namespace kestrow {

namespace {

const QString English = QStringLiteral("English");

} // namespace

HelpFile::HelpFile(const Context &context, QStringList directories, UrlOpener opener)
    : m_context(context)
    , m_directories(directories.isEmpty() ? DataFiles::directories() : std::move(directories))
    , m_opener(std::move(opener))
{ }

QString HelpFile::fileName(const QString &language)
{
    return QStringLiteral("Kestrow_") + language + QStringLiteral(".html");
}

bool HelpFile::open(const QString &language) const
{
    // DataFiles::locate searches the directories chosen in the constructor, and an empty result
    // means no directory holds the file.
    QString path = DataFiles::locate(fileName(language), m_directories);
    if (path.isEmpty()) {
        m_context.logMsg(
            LogSeverity::Info, QStringLiteral("No help file in language % found. Defaulted to English"), {language});
        path = DataFiles::locate(fileName(English), m_directories);
    }
    if (path.isEmpty()) {
        // No real path exists here, so the message names the English guide inside the first
        // directory as the place it was expected.
        const QString expected = QDir::toNativeSeparators(QDir(m_directories.value(0)).filePath(fileName(English)));
        const QString text = QStringLiteral("Kestrow help file \"%\" not found.");
        m_context.ui().error(m_context.msg(text, {expected}));
        m_context.logMsg(LogSeverity::Error, text, {expected});
        return false;
    }
    if (m_opener(QUrl::fromLocalFile(path)))
        return true;
    // The desktop refused the open: it knows no program for web pages.
    const QString text
        = QStringLiteral("No program to show web pages was found.~The guide is the file \"%\"; open it in a browser.");
    // The native separators let the user copy the path into a browser as shown.
    const QStringList values = {QDir::toNativeSeparators(path)};
    m_context.ui().information(m_context.msg(text, values));
    m_context.logMsg(LogSeverity::Warning, text, values);
    return false;
}

} // namespace kestrow
