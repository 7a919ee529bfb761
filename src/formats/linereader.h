#pragma once

#include <QByteArrayView>

#include <cstring>
#include <optional>

namespace kestrow {

// Walks the lines of a file held in memory. Lines end in LF or CR LF; the
// last line may have no end. The returned views point into the data.
class LineReader
{
public:
    explicit LineReader(QByteArrayView data)
        : m_data(data)
    {
        // A byte-order mark some editors put in front is not part of the first line.
        if (m_data.startsWith("\xEF\xBB\xBF"))
            m_pos = 3;
    }

    [[nodiscard]] bool atEnd() const { return m_pos >= m_data.size(); }

    [[nodiscard]] std::optional<QByteArrayView> next()
    {
        if (atEnd())
            return std::nullopt;
        const char *const begin = m_data.data() + m_pos;
        const auto *found
            = static_cast<const char *>(std::memchr(begin, '\n', static_cast<size_t>(m_data.size() - m_pos)));
        qsizetype end = found ? m_pos + (found - begin) : m_data.size();
        const qsizetype next = found ? end + 1 : end;
        if (end > m_pos && m_data.at(end - 1) == '\r')
            --end;
        const QByteArrayView line = m_data.sliced(m_pos, end - m_pos);
        m_pos = next;
        return line;
    }

    // Skips lines up to and including the first that equals `line`; false at the end.
    bool skipPast(QByteArrayView line)
    {
        while (const auto current = next()) {
            if (*current == line)
                return true;
        }
        return false;
    }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

} // namespace kestrow
