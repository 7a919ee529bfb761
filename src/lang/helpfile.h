#pragma once

#include "lang/urlopener.h"

#include <QString>
#include <QStringList>

namespace kestrow {

class Context;

// The user guide, one HTML file per language ("Kestrow_German.html"), with
// the English one standing in for a language that has none.
class HelpFile
{
public:
    // Looks in the data directories, the first of which is where a missing
    // guide is reported as expected.
    explicit HelpFile(const Context &context, QStringList directories = {}, UrlOpener opener = desktopOpener());

    // Opens the guide of the language; false when there is none or the
    // desktop did not take it, which has been told and logged.
    bool open(const QString &language) const;

    [[nodiscard]] static QString fileName(const QString &language);

private:
    const Context &m_context;
    QStringList m_directories;
    UrlOpener m_opener;
};

} // namespace kestrow
