#pragma once

#include <QByteArray>
#include <QList>

namespace kestrow::test {

// A service reference as written in bouquet and parental-control lines: ten
// ":"-separated fields, then everything after the tenth ":" (a path, a
// quoted bouquet file, a stream URL and name), which is kept whole.
struct ServiceReference
{
    QList<QByteArray> fields; // at most ten, as written
    QByteArray tail;
    bool hasTail = false;

    [[nodiscard]] static ServiceReference parse(const QByteArray &text);

    // The ten fields as hexadecimal numbers in one form; a marker's number
    // (third field of 1:64) is left out, as markers are numbered anew.
    [[nodiscard]] QByteArray head(bool markerNumberFree) const;
    // head() and the text after it: what makes two references the same.
    [[nodiscard]] QByteArray key(bool markerNumberFree) const;
    [[nodiscard]] QByteArray text() const;
    // "marker", "bouquet", "stream", "relay" (a DVB reference with text after
    // its fields) or "service": words for the reports.
    [[nodiscard]] QByteArray kind() const;
    // The bouquet file named between quotes, or with `path` also a bare name
    // or the last part of a path (as in Enigma 1 and some editors' index files).
    [[nodiscard]] QByteArray fileName(bool path) const;
};

} // namespace kestrow::test
