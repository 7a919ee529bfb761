#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace kestrow {

// The translation table of SatcoDX position codes: for each code the real
// position code and the satellite's name. Lines before "/start" and the
// heading right after it are not entries; "/end" ends them. An entry holds
// the code in columns 1-4, the real code in 6-9 and the name from column 11.
class SatcoDXTranslationTable
{
public:
    // The file's name; it ships with the program (DataFiles).
    static const QString FileName;

    // Reads the table from the file; a file that cannot be read leaves the table empty.
    void load(const QString &path);
    void parse(QByteArrayView content);
    void clear();
    [[nodiscard]] bool isEmpty() const { return m_real.isEmpty(); }

    // The real code of a code, empty for one not in the table; the first
    // entry of a code counts, codes compared without regard to case.
    [[nodiscard]] QString realCode(const QString &code) const { return m_real.value(code.toUpper()); }
    // The satellite name of a code, likewise.
    [[nodiscard]] QString satelliteName(const QString &code) const { return m_names.value(code.toUpper()); }

private:
    QHash<QString, QString> m_real;
    QHash<QString, QString> m_names;
};

} // namespace kestrow
