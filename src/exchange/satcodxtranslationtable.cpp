/*
 * Reads the SatcoDX translation table from a file or from bytes. parse walks the lines through a
 * three-state machine: before "/start", the heading, then the entries. It fills the two maps keyed
 * by the upper-cased code.
 */
#include "exchange/satcodxtranslationtable.h"

#include "exchange/satcodxfields.h"

#include <QFile>

namespace kestrow {

const QString SatcoDXTranslationTable::FileName = QStringLiteral("SatcoDX TransTable.txt");

void SatcoDXTranslationTable::load(const QString &path)
{
    // Clearing first means an empty path or a file that cannot be opened leaves an empty table,
    // not the previous one.
    clear();
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
        parse(file.readAll());
}

void SatcoDXTranslationTable::parse(QByteArrayView content)
{
    clear();
    enum class Part { Before, Heading, Entries } part = Part::Before;
    while (!content.isEmpty()) {
        const qsizetype end = content.indexOf('\n');
        QByteArrayView line = end < 0 ? content : content.first(end);
        content = end < 0 ? QByteArrayView() : content.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = satcodx::decode(line);
        switch (part) {
        case Part::Before:
            // Markers are compared without regard to case.
            if (text.toLower() == QLatin1String("/start"))
                part = Part::Heading;
            break;
        // The single line right after "/start" is taken as the heading and skipped, whatever it
        // holds.
        case Part::Heading: part = Part::Entries; break;
        case Part::Entries:
            if (text.toLower() == QLatin1String("/end"))
                return;
            // mid(5, 4) takes the real code and mid(10) the name; a later line with the same code
            // is ignored, so the first entry counts.
            const QString code = text.left(4).toUpper();
            if (!m_real.contains(code))
                m_real.insert(code, text.mid(5, 4));
            if (!m_names.contains(code))
                m_names.insert(code, text.mid(10));
            break;
        }
    }
}

void SatcoDXTranslationTable::clear()
{
    m_real.clear();
    m_names.clear();
}

} // namespace kestrow
