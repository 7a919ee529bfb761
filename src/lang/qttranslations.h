#pragma once

#include <QString>

#include <memory>

class QTranslator;

namespace kestrow {

// Qt's own texts (the buttons of message boxes, the file dialogs) in the
// program's language, from the translations Qt installs, and the name a
// language calls itself, for the Language menu.
class QtTranslations
{
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    // Installs Qt's translation for the language named as the program's
    // language files are ("German"), after removing the one before; English,
    // or a language Qt has no translation for, leaves Qt's own texts. True
    // when a translation was installed.
    bool use(const QString &language);

    // "Deutsch" for "German", "Nederlands" for "Dutch"; the name itself when
    // it is no language Qt knows.
    [[nodiscard]] static QString nativeName(const QString &language);

private:
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace kestrow
