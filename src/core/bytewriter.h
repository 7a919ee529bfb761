#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include "core/text.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kestrow {

// Builds the bytes of a file. The writers append millions of short pieces;
// QByteArray checks and moves its storage on each of them, this writes into
// room it grows by halves and cuts to size once at the end.
class ByteWriter
{
public:
    explicit ByteWriter(qsizetype expected = 0) { reserve(expected); }

    ByteWriter &operator+=(char c)
    {
        ensure(1);
        m_at[m_size++] = c;
        return *this;
    }
    ByteWriter &operator+=(QByteArrayView text)
    {
        append(text.data(), text.size());
        return *this;
    }
    ByteWriter &operator+=(const char *text) { return *this += QByteArrayView(text); }
    ByteWriter &operator+=(const QByteArray &text) { return *this += QByteArrayView(text); }

    void append(const char *data, qsizetype size)
    {
        if (size <= 0)
            return;
        ensure(size);
        std::memcpy(m_at + m_size, data, static_cast<size_t>(size));
        m_size += size;
    }

    // Text as UTF-8: ASCII text, nearly every name, a byte per unit.
    void appendUtf8(QStringView text)
    {
        if (text::isAscii(text))
            advanceTo(putAscii(room(text.size()), text));
        else
            *this += text.toUtf8();
    }

    // A value in hexadecimal, at least minDigits long (zeros in front);
    // negative values as their 32-bit pattern.
    void appendHex(qint32 value, int minDigits, bool upper)
    {
        ensure(MaxHex);
        m_size = putHex(m_at + m_size, value, minDigits, upper) - m_at;
    }

    void appendDecimal(qint64 value)
    {
        ensure(MaxDecimal);
        m_size = putDecimal(m_at + m_size, value) - m_at;
    }

    // Records of a known most size are written through a pointer: room()
    // makes space for at least that many bytes and gives where they go,
    // advanceTo() takes the end of what was written. The services and
    // bouquet writers write millions of fields; one check for room per
    // record instead of one per field is most of their time.
    [[nodiscard]] char *room(qsizetype most)
    {
        ensure(most);
        return m_at + m_size;
    }
    void advanceTo(char *end) { m_size = end - m_at; }

    // The most a number written by putHex or putDecimal takes.
    static constexpr qsizetype MaxHex = 16;
    static constexpr qsizetype MaxDecimal = 20;

    // Writes a value as appendHex does at the pointer, which has room for
    // MaxHex bytes; gives the end. The savers write millions of them: two
    // digits at a time from a table.
    Q_ALWAYS_INLINE static char *putHex(char *start, qint32 value, int minDigits, bool upper)
    {
        const auto u = static_cast<quint32>(value);
        const int significant = u == 0 ? 1 : (32 - std::countl_zero(u) + 3) / 4;
        const int count = std::max(significant, std::min(minDigits, static_cast<int>(MaxHex)));
        // Zeros in front come from one fixed-size copy over all the room a
        // number can take; the digits then overwrite its end.
        std::memcpy(start, "0000000000000000", MaxHex);
        char *at = start + count;
        const char *const pairs = upper ? HexPairs.upper : HexPairs.lower;
        quint32 rest = u;
        int written = 0;
        for (; written + 2 <= significant; written += 2, rest >>= 8) {
            at -= 2;
            std::memcpy(at, pairs + 2 * (rest & 0xFF), 2);
        }
        if (written < significant)
            *--at = pairs[2 * (rest & 0xF) + 1];
        return start + count;
    }

    // Writes a value in decimal at the pointer, which has room for
    // MaxDecimal bytes; gives the end. The length comes from comparisons,
    // the digits two at a time from a table.
    static char *putDecimal(char *start, qint64 value)
    {
        const bool negative = value < 0;
        auto u = negative ? static_cast<quint64>(-(value + 1)) + 1 : static_cast<quint64>(value);
        if (negative)
            *start++ = '-';
        int count = 1;
        for (quint64 limit = 10; count < 20 && u >= limit; limit *= 10)
            ++count;
        char *const end = start + count;
        char *at = end;
        for (; u >= 100; u /= 100) {
            at -= 2;
            std::memcpy(at, DecimalPairs.digits + 2 * (u % 100), 2);
        }
        if (u >= 10)
            std::memcpy(at - 2, DecimalPairs.digits + 2 * u, 2);
        else
            at[-1] = static_cast<char>('0' + u);
        return end;
    }

    // Writes ASCII text at the pointer, a byte per unit, four at a time;
    // gives the end.
    static char *putAscii(char *to, QStringView text)
    {
        const char16_t *const units = text.utf16();
        qsizetype at = 0;
        for (; text.size() - at >= 4; at += 4, to += 4) {
            quint64 four;
            std::memcpy(&four, units + at, sizeof four);
            four = (four | four >> 8) & 0x0000FFFF0000FFFFULL;
            const auto bytes = static_cast<quint32>(four | four >> 16);
            std::memcpy(to, &bytes, sizeof bytes);
        }
        for (; at < text.size(); ++at)
            *to++ = static_cast<char>(units[at]);
        return to;
    }

    // Copies bytes to the pointer; gives the end.
    static char *put(char *at, QByteArrayView text)
    {
        if (!text.isEmpty())
            std::memcpy(at, text.data(), static_cast<size_t>(text.size()));
        return at + text.size();
    }

    [[nodiscard]] qsizetype size() const { return m_size; }
    // The bytes written so far; valid until the next write.
    [[nodiscard]] QByteArrayView written() const { return {m_at, m_size}; }

    // The bytes written; the writer is empty afterwards.
    QByteArray take()
    {
        // Big files are held until the save ends: the room not written goes.
        m_bytes.truncate(m_size);
        m_bytes.squeeze();
        QByteArray result = std::move(m_bytes);
        m_bytes = QByteArray();
        m_at = nullptr;
        m_size = 0;
        return result;
    }

private:
    // "000102...FEFF": the two digits of every byte value.
    struct HexPairTable
    {
        char lower[512];
        char upper[512];
    };
    static constexpr HexPairTable HexPairs = [] {
        HexPairTable table {};
        for (int byte = 0; byte < 256; ++byte) {
            for (int half = 0; half < 2; ++half) {
                const int digit = half == 0 ? byte >> 4 : byte & 0xF;
                table.lower[2 * byte + half] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
                table.upper[2 * byte + half] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
            }
        }
        return table;
    }();

    // "000102...9899": the two digits of every value below 100.
    struct DecimalPairTable
    {
        char digits[200];
    };
    static constexpr DecimalPairTable DecimalPairs = [] {
        DecimalPairTable table {};
        for (int value = 0; value < 100; ++value) {
            table.digits[2 * value] = static_cast<char>('0' + value / 10);
            table.digits[2 * value + 1] = static_cast<char>('0' + value % 10);
        }
        return table;
    }();

    void ensure(qsizetype more)
    {
        if (m_size + more > m_bytes.size())
            reserve(std::max(m_size + more, m_bytes.size() + m_bytes.size() / 2 + 256));
    }
    void reserve(qsizetype size)
    {
        if (size <= m_bytes.size())
            return;
        // Exactly this room: resize alone would round a large size up to the
        // next power of two.
        m_bytes.reserve(size);
        m_bytes.resize(size);
        m_at = m_bytes.data();
    }

    QByteArray m_bytes;
    char *m_at = nullptr;
    qsizetype m_size = 0;
};

} // namespace kestrow
