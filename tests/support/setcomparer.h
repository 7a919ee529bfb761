#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace kestrow::test {

struct BouquetFile;
struct ServicesDatabase;

// Compares a set the program saved with the set it was opened from, file by
// file, by what the lines mean to a receiver. The files are read here by
// plain parsers of their own, never by the program's readers.
//
// What may differ, each for its reason; nothing else may:
// - Line ends (CR LF or LF) and blank lines of text files: receivers read
//   lines, whatever ends them, and skip blank ones.
// - Case and leading zeros of hexadecimal numbers (keys, references, cache
//   values, CAIDs, flags) and leading zeros of decimal transponder data:
//   they are read as numbers.
// - "#SERVICE" or "#SERVICE:" and the blanks after it: both are read alike.
// - The order of transponders: they are looked up by their key.
// - Transponders no service uses are left out: the services file is written
//   from the services, so a transponder without one has nothing to carry it.
// - The line after the services' "end" (each writer signs the file there)
//   and the "#" comment lines of lamedb5: no receiver reads them.
// - The order of the entries of a provider line; an empty "p:" and none,
//   "f:0" and no "f:": receivers read the entries by their tags.
// - lamedb5 leaves out the MIS/PLS group when it holds -1:0:1, the values
//   lamedb holds for "no multistream".
// - Marker numbers (the third field of a 1:64 reference): markers are
//   numbered anew across the set when it is written.
// - A section without a bouquet gets the program's default one, which a save
//   writes: the user bouquet "Favorites" (userbouquet.ace00.tv or .radio,
//   with its index line or a new index) and the provider bouquet "Empty".
//   That adds to the set and takes nothing from it.
// - A parental-control list without entries may be an empty file, a file
//   of only a UTF-8 byte order mark or no file, and a byte order mark in
//   front of a list may go: a receiver reads each of them as the same list.
class SetComparer
{
public:
    struct Difference
    {
        QString file;
        QString where; // "line 12", "saved line 14", ...
        QString kind; // "service lost", "stream entry lost", ...
        QString detail;
    };

    SetComparer(const QString &original, const QString &saved);

    [[nodiscard]] const QList<Difference> &differences() const { return m_differences; }
    // One text per file with differences: a count by kind, then the first
    // `shown` differences and how many more there are.
    [[nodiscard]] QStringList report(int shown) const;
    // How many differences there are of each kind.
    [[nodiscard]] QMap<QString, int> kinds() const;

private:
    void compareServicesDatabase();
    void compareDatabases(const QString &file, const ServicesDatabase &before, const ServicesDatabase &after,
        const QString &beforeLabel, const QString &afterLabel);
    void compareTransponders(const QString &file, const ServicesDatabase &before, const ServicesDatabase &after,
        const QString &beforeLabel, const QString &afterLabel);
    void compareServices(const QString &file, const ServicesDatabase &before, const ServicesDatabase &after,
        const QString &beforeLabel, const QString &afterLabel);
    void compareBouquet(const QString &name, bool index, QStringList &visited);
    void compareBouquetItems(const QString &name, const BouquetFile &before, const BouquetFile &after);
    void compareProviderBouquets();
    void compareParentalControl(const QString &name);
    void compareSatellites();
    void findAddedFiles();
    void allowDefaultBouquets();
    void add(const QString &file, const QString &where, const QString &kind, const QString &detail);

    QString m_original;
    QString m_saved;
    QList<Difference> m_differences;
};

} // namespace kestrow::test
