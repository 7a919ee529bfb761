/*
 * Installs Qt's own translation that matches one of the program's language names, keeping at most
 * one translator installed, and gives a language's name in that language. Both functions find the
 * QLocale language by a case-insensitive comparison with Qt's English language names.
 */
#include "lang/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <optional>

namespace kestrow {

namespace {

// The language of that English name ("German").
std::optional<QLocale::Language> languageNamed(const QString &name)
{
    // This is a linear scan over every QLocale language after C, so an unknown name costs the full
    // range and yields nullopt.
    for (int value = QLocale::C + 1; value <= QLocale::LastLanguage; ++value) {
        const auto language = static_cast<QLocale::Language>(value);
        if (QLocale::languageToString(language).compare(name, Qt::CaseInsensitive) == 0)
            return language;
    }
    return std::nullopt;
}

} // namespace

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations()
{
    // The translator is removed from the application before the unique_ptr deletes it.
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

bool QtTranslations::use(const QString &language)
{
    // The previous translator is removed before anything else, so a failed lookup or load leaves
    // Qt's untranslated texts rather than the old language.
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    const auto found = languageNamed(language);
    if (!found || *found == QLocale::English)
        return false;
    auto translator = std::make_unique<QTranslator>();
    // The load tries "qtbase_" followed by the locale's names in Qt's translations directory. It
    // fails when Qt ships no file for the language.
    if (!translator->load(QLocale(*found), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
    return true;
}

QString QtTranslations::nativeName(const QString &language)
{
    const auto found = languageNamed(language);
    // English calls itself so everywhere; Qt would say "American English".
    if (!found || *found == QLocale::English)
        return language;
    QString native = QLocale(*found).nativeLanguageName();
    if (native.isEmpty())
        return language;
    // Some languages name themselves in lower case; "français" becomes "Français" for the menu.
    native[0] = native.at(0).toUpper();
    return native;
}

} // namespace kestrow
