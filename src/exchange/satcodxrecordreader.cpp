/*
 * Splits a file's bytes into records. The constructor trims end padding and decides once whether
 * the data is line-based. next then moves a cursor through it, and count runs a fresh reader to
 * the end.
 */
#include "exchange/satcodxrecordreader.h"

#include "exchange/satcodxfields.h"

#include <algorithm>

namespace kestrow {

namespace {

// Files are often padded at the end (NUL bytes, blanks, an end-of-file
// mark): that is no record.
QByteArrayView withoutPadding(QByteArrayView data)
{
    qsizetype end = data.size();
    while (end > 0) {
        const char c = data.at(end - 1);
        if (c != '\0' && c != ' ' && c != '\r' && c != '\n' && c != '\t' && c != '\x1A')
            break;
        --end;
    }
    // A file of nothing but padding gives an empty view, so next returns false at once and count
    // gives 0.
    return data.first(end);
}

} // namespace

SatcoDXRecordReader::SatcoDXRecordReader(QByteArrayView data)
    : m_data(withoutPadding(data))
    , m_lines(m_data.contains('\n'))
{ }

bool SatcoDXRecordReader::next(QByteArrayView &record)
{
    if (m_at >= m_data.size())
        return false;
    if (!m_lines) {
        // The last block may be shorter than BlockLength; m_at then passes the end, and the first
        // check catches that on the next call.
        record = m_data.sliced(m_at, std::min(satcodx::BlockLength, m_data.size() - m_at));
        m_at += satcodx::BlockLength;
        return true;
    }
    const qsizetype end = m_data.indexOf('\n', m_at);
    QByteArrayView line = m_data.sliced(m_at, (end < 0 ? m_data.size() : end) - m_at);
    m_at = end < 0 ? m_data.size() : end + 1;
    if (line.endsWith('\r'))
        line.chop(1);
    // The cursor already stands past the line end, so the bytes of an overlong line beyond
    // MaxRecordLength are dropped, not read as another record.
    record = line.first(std::min(line.size(), satcodx::MaxRecordLength));
    return true;
}

int SatcoDXRecordReader::count(QByteArrayView data)
{
    SatcoDXRecordReader reader(data);
    int records = 0;
    QByteArrayView record;
    while (reader.next(record))
        ++records;
    return records;
}

} // namespace kestrow
