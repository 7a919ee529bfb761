#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kestrow::test {

// The records of a services database as plainly read from the file: the
// three-line blocks of `lamedb` / `services`, or the one-line records of
// `lamedb5`. Written apart from the program's readers, so that a comparison
// of saved sets does not share their faults. Numbers are kept in a normal
// form (see normalHex) so that records compare by value.
struct ServicesDatabase
{
    struct Transponder
    {
        QByteArray key; // namespace:tsid:onid, normal form
        QByteArray keyText; // as written
        QByteArray letter;
        QList<QByteArray> fields; // data fields after the letter, as written
        int line = 0;
    };

    // The entries of a provider line, order free: what the receiver reads.
    struct Provider
    {
        QByteArray package; // an absent "p:" reads as an empty package
        QList<QByteArray> cache; // "c:NN=value", sorted
        QList<QByteArray> caids; // "C:value", sorted
        QList<QByteArray> flags; // "f:value" other than 0, sorted
        QList<QByteArray> other; // entries of no known kind, as written, sorted

        [[nodiscard]] static Provider parse(const QByteArray &line);
    };

    struct Service
    {
        QByteArray key; // every key field, normal form
        QByteArray keyText;
        QByteArray transponder; // namespace:tsid:onid, normal form
        QByteArray name;
        Provider provider;
        int line = 0;
    };

    // Either layout, told by the header. `error` says what made the file unreadable.
    [[nodiscard]] static ServicesDatabase parse(const QByteArray &content);

    // A hexadecimal number in one form (lower case, no leading zeros); any
    // other text is kept, quoted, so it never equals a number.
    [[nodiscard]] static QByteArray normalHex(const QByteArray &text);
    // A decimal number in one form; other text is kept as written.
    [[nodiscard]] static QByteArray normalDecimal(const QByteArray &text);

    QByteArray header;
    QByteArray version; // the text between the first two "/" of the header
    bool oneLineRecords = false; // lamedb5
    QList<Transponder> transponders;
    QList<Service> services;
    QString error;
};

} // namespace kestrow::test
