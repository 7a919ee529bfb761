#include "formats/setdirectory.h"

#include "formats/setfiles.h"

#include <QDir>
#include <QFileInfo>

namespace kestrow {

SetDirectory::SetDirectory(const QString &directory)
    : m_directory(directory)
{
    // In name order, so that of two files whose names differ only in case
    // the same one is found on every open.
    const QFileInfoList entries
        = QDir(directory).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    m_exact.reserve(entries.size());
    m_folded.reserve(entries.size());
    for (const QFileInfo &info : entries) {
        const Entry entry {info.fileName(), info.isFile()};
        if (entry.isFile)
            m_fileNames.append(entry.name);
        if (entry.isFile && info.isSymLink())
            m_links.insert(entry.name, info.canonicalFilePath());
        // A link to nothing exists by no name, but it may be found in another case.
        if (info.exists())
            m_exact.insert(entry.name, entry);
        if (info.isDir())
            continue;
        const QString folded = entry.name.toCaseFolded();
        if (!m_folded.contains(folded))
            m_folded.insert(folded, entry);
    }
}

const SetDirectory::Entry *SetDirectory::find(const QString &fileName) const
{
    if (const auto exact = m_exact.constFind(fileName); exact != m_exact.cend())
        return &*exact;
    if (const auto folded = m_folded.constFind(fileName.toCaseFolded()); folded != m_folded.cend())
        return &*folded;
    return nullptr;
}

QString SetDirectory::path(const QString &fileName) const
{
    const Entry *entry = find(fileName);
    return QDir(m_directory).filePath(entry ? entry->name : fileName);
}

bool SetDirectory::exists(const QString &fileName) const
{
    const Entry *entry = find(fileName);
    return entry && entry->isFile;
}

std::optional<QByteArray> SetDirectory::read(const QString &fileName) const
{
    return exists(fileName) ? setfiles::read(path(fileName)) : std::nullopt;
}

} // namespace kestrow
