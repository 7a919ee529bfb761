#pragma once

#include <QByteArrayView>

namespace kestrow {

// The records of a SatcoDX file in memory. A file with line breaks (LF or
// CR LF) holds a record per line, the last one included even without a line
// end; any other file holds records of 128 bytes. Padding at the end of the
// file (NUL bytes, blanks, an end-of-file mark) is no record.
class SatcoDXRecordReader
{
public:
    explicit SatcoDXRecordReader(QByteArrayView data);

    // The next record, at most 328 bytes, or false at the end of the file.
    [[nodiscard]] bool next(QByteArrayView &record);
    // The number of records of the file.
    [[nodiscard]] static int count(QByteArrayView data);

private:
    QByteArrayView m_data;
    qsizetype m_at = 0;
    bool m_lines = false;
};

} // namespace kestrow
