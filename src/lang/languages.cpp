/*
 * Finds language files through DataFiles, lists the available languages, applies a language's
 * lines to a form through FormTexts, and runs the bulk update. The update collects each form's
 * texts once, then for each language loads that language's file, backs it up, feeds the lines
 * through LanguageFile::update form after form, and writes the result to the target directory.
 */
#include "lang/languages.h"

#include "core/datafiles.h"
#include "lang/formtexts.h"
#include "lang/languagefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>

namespace kestrow {

const QString Languages::English = QStringLiteral("English");

QString Languages::fileName(const QString &language)
{
    return language + QStringLiteral(".lng");
}

QString Languages::locate(const QString &language)
{
    return DataFiles::locate(fileName(language));
}

QStringList Languages::available()
{
    QStringList languages;
    for (const QString &directory : DataFiles::directories()) {
        const QFileInfoList files
            = QDir(directory).entryInfoList({QStringLiteral("*.lng")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo &file : files) {
            // The name without its last four characters, as the menu shows it.
            const QString language = file.fileName().chopped(4);
            // A language found in several directories is listed once, under the name of its first
            // file.
            if (!language.isEmpty() && !languages.contains(language))
                languages.append(language);
        }
    }
    std::sort(languages.begin(), languages.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return languages;
}

QStringList Languages::lines(const QString &language)
{
    const QString path = locate(language);
    return path.isEmpty() ? QStringList() : LanguageFile::read(path);
}

bool Languages::translate(QWidget &form, const QString &language, bool force)
{
    // Any name containing "english" in any case counts as English here.
    if (language.toLower().contains(QLatin1String("english")) && !force)
        return true;
    const QString path = locate(language);
    if (path.isEmpty())
        return false;
    FormTexts::apply(form, LanguageFile::read(path));
    return true;
}

Languages::UpdateReport Languages::update(
    const QStringList &languages, const QList<QWidget *> &forms, const QString &directory, const QDateTime &now)
{
    UpdateReport report;
    // mkpath creates any missing parent directories as well, so writing into a new directory can
    // succeed.
    QDir().mkpath(directory);
    const QString version = QStringLiteral(KESTROW_VERSION);
    // Each form's texts are the same for every file.
    QList<QList<LanguageFile::FormText>> texts;
    for (QWidget *form : forms)
        texts.append(FormTexts::collect(*form));
    for (const QString &language : languages) {
        const QString target = QDir(directory).filePath(fileName(language));
        QStringList lines;
        if (QFileInfo(target).isFile()) {
            lines = LanguageFile::read(target);
            // The backup copies the existing file before it is overwritten. For example, a run at
            // 14:03:05 on 2 March 2024 produces "German.lng.20240302 140305.save".
            QFile::copy(target,
                target + QLatin1Char('.') + now.toString(QStringLiteral("yyyyMMdd hhmmss")) + QStringLiteral(".save"));
        } else {
            // With no file in the target directory, the shipped file is the starting point; a
            // language that has no file anywhere starts from no lines.
            lines = Languages::lines(language);
        }
        for (qsizetype i = 0; i < forms.size(); ++i) {
            LanguageFile::UpdateResult result
                = LanguageFile::update(lines, language, forms.at(i)->objectName(), texts.at(i), version, now);
            lines = std::move(result.lines);
            report.skipped += result.skipped;
        }
        if (!LanguageFile::write(target, lines))
            report.failed.append(QDir::toNativeSeparators(target));
    }
    return report;
}

} // namespace kestrow
