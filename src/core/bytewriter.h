#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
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

    [[nodiscard]] qsizetype size() const { return m_size; }

    // The bytes written; the writer is empty afterwards.
    QByteArray take()
    {
        m_bytes.truncate(m_size);
        QByteArray result = std::move(m_bytes);
        m_bytes = QByteArray();
        m_at = nullptr;
        m_size = 0;
        return result;
    }

private:
    void ensure(qsizetype more)
    {
        if (m_size + more > m_bytes.size())
            reserve(std::max(m_size + more, m_bytes.size() + m_bytes.size() / 2 + 256));
    }
    void reserve(qsizetype size)
    {
        if (size <= m_bytes.size())
            return;
        m_bytes.resize(size);
        m_at = m_bytes.data();
    }

    QByteArray m_bytes;
    char *m_at = nullptr;
    qsizetype m_size = 0;
};

} // namespace kestrow
