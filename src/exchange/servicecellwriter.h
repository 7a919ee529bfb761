#pragma once

#include <QByteArray>
#include <QHash>

namespace kestrow {

class ByteWriter;
class FileSet;
struct Service;

// Writes the twenty cells of a service as both lists have them, ";" between
// them. A list runs to a hundred thousand lines but names few positions, so
// the cells of each position are made once.
class ServiceCellWriter
{
public:
    explicit ServiceCellWriter(const FileSet &set)
        : m_set(set)
    { }

    void append(ByteWriter &out, const Service &service);

private:
    // The position cell and the satellite-name cell, ";" between them.
    const QByteArray &positionCells(qint32 position);

    const FileSet &m_set;
    QHash<qint32, QByteArray> m_positionCells;
};

} // namespace kestrow
