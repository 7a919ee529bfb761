#pragma once

#include "core/bytewriter.h"
#include "core/text.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstring>

namespace kestrow {

// Writes `lamedb5` beside the `lamedb` the services writer makes, record by
// record as that one writes them: each record is given as the lines of
// `lamedb` just written, so that both files say the same and the services
// writer stays the only place that knows what the fields mean.
class Lamedb5Writer
{
public:
    // `expected` is about the size of the `lamedb` written beside it.
    explicit Lamedb5Writer(qsizetype expected);

    // A transponder block: its key line and the line of its values.
    void addTransponder(QByteArrayView key, QByteArrayView values);

    // A service block: its key line, whether that holds the seventh value
    // (the source id), its name line, and its provider line in two parts:
    // every entry before the package, each with its "," after it, and the
    // package. The entries the services writer makes itself (flags and
    // cache values) come first; `kept` are those after them, as read.
    // Called for every service of the set while it is written: what nearly
    // every service takes is written here, in the services writer's loop.
    Q_ALWAYS_INLINE void addService(QByteArrayView key, bool sourceId, QByteArrayView name, QByteArrayView entries,
        QByteArrayView kept, QByteArrayView package)
    {
        key = asLine(key);
        name = asLine(name);
        package = asLine(package);
        // The entries the services writer makes are neither packages nor
        // hold one. Those kept as read may: another package among them, or
        // entries within the package where it was not last in its line.
        if ((holds(kept, 'p') || kept.startsWith(',') || holds(package, ',')) && !plainEntries(kept, package)) {
            addKeptEntries(key, sourceId, name, entries, package);
            return;
        }
        // Besides the three lines go "s:", ":0", the quotes, "," before the
        // name, "," and "p:" before the package and the line end.
        char *at = m_out.room(key.size() + name.size() + entries.size() + package.size() + 16);
        at = putKeyAndName(at, key, sourceId, name);
        // The package goes first, left out when empty, then the other
        // entries in their order.
        if (!package.isEmpty()) {
            at = ByteWriter::put(at, ",p:");
            at = ByteWriter::put(at, package);
        }
        if (!entries.isEmpty()) {
            *at++ = ',';
            at = ByteWriter::put(at, entries.chopped(1));
        }
        *at++ = '\n';
        m_out.advanceTo(at);
        ++m_services;
    }

    // The file's content; the writer is empty afterwards.
    [[nodiscard]] QByteArray take();

private:
    // A line as the services writer gave it, as a reader of that file would
    // take it: a carriage return that ends a name or a package goes with
    // the line end.
    static QByteArrayView asLine(QByteArrayView line) { return line.endsWith('\r') ? line.chopped(1) : line; }

    // Whether a byte of the text is `c`. Most packages and lists of other
    // entries hold no "," and no "p": that is told eight bytes at a time,
    // without a call into the library.
    static bool holds(QByteArrayView text, char c)
    {
        constexpr quint64 EachByte = 0x0101010101010101ULL;
        const quint64 pattern = EachByte * static_cast<unsigned char>(c);
        // Only a byte that is zero borrows into its own high bit.
        const auto anyZero = [](quint64 word) { return ((word - EachByte) & ~word & text::HighBits) != 0; };
        const char *const data = text.data();
        const qsizetype size = text.size();
        if (size >= 8) {
            // The last word overlaps the one before it.
            for (qsizetype at = 0; at < size; at += 8) {
                quint64 word;
                std::memcpy(&word, data + std::min(at, size - 8), sizeof word);
                if (anyZero(word ^ pattern))
                    return true;
            }
            return false;
        }
        if (size >= 4) {
            quint32 first;
            quint32 last;
            std::memcpy(&first, data, sizeof first);
            std::memcpy(&last, data + size - 4, sizeof last);
            return anyZero((quint64(first) << 32 | last) ^ pattern);
        }
        for (qsizetype at = 0; at < size; ++at) {
            if (data[at] == c)
                return true;
        }
        return false;
    }

    // The key and the name of a `lamedb` service block as `s:key,"name"`.
    static char *putKeyAndName(char *at, QByteArrayView key, bool sourceId, QByteArrayView name)
    {
        at = ByteWriter::put(at, "s:");
        at = ByteWriter::put(at, key);
        // The source id is always there in `lamedb5`.
        if (!sourceId)
            at = ByteWriter::put(at, ":0");
        at = ByteWriter::put(at, ",\"");
        at = ByteWriter::put(at, name);
        *at++ = '"';
        return at;
    }

    // Whether the kept entries hold no package and do not begin with ","
    // and the package holds no entry: then the line is written as above.
    [[nodiscard]] static bool plainEntries(QByteArrayView kept, QByteArrayView package);
    // A service whose provider line is not plain: the line is split where
    // each entry begins.
    void addKeptEntries(
        QByteArrayView key, bool sourceId, QByteArrayView name, QByteArrayView entries, QByteArrayView package);

    ByteWriter m_out;
    QByteArray m_line; // a provider line taken the careful way
    int m_transponders = 0;
    int m_services = 0;
};

} // namespace kestrow
