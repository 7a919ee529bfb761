#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace kestrow {

// The language files the program finds ("German.lng" offers German) among
// the files that ship with it and the user's own, and what is done with
// them as a whole: translating a form, and updating the files with the
// texts of every form.
class Languages
{
public:
    static const QString English;

    [[nodiscard]] static QString fileName(const QString &language);
    // The path of a language's file, or empty when there is none.
    [[nodiscard]] static QString locate(const QString &language);
    // The languages of the files found, each once, in name order.
    [[nodiscard]] static QStringList available();
    // The lines of a language's file; none when it has no file.
    [[nodiscard]] static QStringList lines(const QString &language);

    // Puts a language's texts into a form. English needs nothing unless
    // forced (the forms are made in English; an English file, when there is
    // one, takes back another language's texts). False when a language other
    // than English has no file.
    [[nodiscard]] static bool translate(QWidget &form, const QString &language, bool force);

    struct UpdateReport
    {
        // Texts that could not be written, one message each.
        QStringList skipped;
        // Files that could not be written.
        QStringList failed;
    };
    // Updates the file of each language in directory with the texts of the
    // forms. A file replaced there is kept first as
    // "<name>.lng.yyyyMMdd hhmmss.save"; a language without a file there
    // starts from the one that ships with the program.
    [[nodiscard]] static UpdateReport update(
        const QStringList &languages, const QList<QWidget *> &forms, const QString &directory, const QDateTime &now);
};

} // namespace kestrow
