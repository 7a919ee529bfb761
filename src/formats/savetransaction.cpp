#include "formats/savetransaction.h"

#include "formats/setfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace kestrow {

SaveTransaction::SaveTransaction(QString directory, FileWriter *writer)
    : m_directory(std::move(directory))
    , m_writer(writer ? writer : &m_defaultWriter)
{ }

SaveTransaction::~SaveTransaction() = default;

QString SaveTransaction::path(const QString &fileName) const
{
    return QDir(m_directory).filePath(fileName);
}

bool SaveTransaction::stage(const QString &fileName, const QByteArray &content)
{
    // Only files of the set directory itself are ever written.
    if (!setfiles::isBareFileName(fileName)) {
        m_error = QStringLiteral("%1: not a file name of the set").arg(fileName);
        return false;
    }
    auto file = std::make_unique<QTemporaryFile>(path(fileName) + QStringLiteral(".XXXXXX.tmp"));
    if (!file->open()) {
        m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path(fileName)), file->errorString());
        return false;
    }
    // The new file must be on the disk itself before any rename makes it a
    // file of the set: a crash after the rename must not leave it empty.
    if (!m_writer->write(*file, content) || !m_writer->sync(*file)) {
        m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path(fileName)), m_writer->errorString());
        return false;
    }
    file->close();
    if (file->error() != QFileDevice::NoError) {
        m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path(fileName)), file->errorString());
        return false;
    }
    m_staged.push_back(std::move(file));
    m_stagedNames.append(fileName);
    return true;
}

void SaveTransaction::planBackup(const QString &fileName)
{
    m_plan.append({Step::Backup, fileName, {}});
}

void SaveTransaction::planInstall(const QString &fileName, const LogLine &logLine)
{
    m_plan.append({Step::Install, fileName, logLine});
}

bool SaveTransaction::move(const QString &from, const QString &to)
{
    if (!m_writer->rename(from, to))
        return false;
    m_done.append({from, to});
    return true;
}

QString SaveTransaction::parkingName(const QString &fileName) const
{
    for (int n = 0;; ++n) {
        const QString candidate = path(fileName) + QStringLiteral(".old") + QString::number(n);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// X_org is kept for ever; X_bak holds the version before the last save.
// A backup that cannot be made does not stop the save.
void SaveTransaction::backup(const QString &fileName)
{
    const QString file = path(fileName);
    const QString org = fileName + QStringLiteral("_org");
    const QString bak = fileName + QStringLiteral("_bak");
    QString target = org;
    if (QFileInfo::exists(path(org))) {
        target = bak;
        if (QFileInfo::exists(path(bak))) {
            // The old X_bak is only parked until the whole save has worked.
            const QString parked = parkingName(bak);
            if (move(path(bak), parked)) {
                m_parked.append(parked);
                m_logLines.append({QStringLiteral("% deleted from %"), {bak, QDir::toNativeSeparators(m_directory)}});
            }
        }
    }
    if (QFileInfo::exists(file) && move(file, path(target)))
        m_logLines.append(
            {QStringLiteral("% renamed to % in %"), {fileName, target, QDir::toNativeSeparators(m_directory)}});
}

bool SaveTransaction::commit()
{
    m_logLines.clear();
    for (const Step &step : m_plan) {
        if (step.kind == Step::Backup) {
            backup(step.fileName);
            continue;
        }
        const qsizetype index = m_stagedNames.indexOf(step.fileName);
        if (index < 0) {
            m_error = QStringLiteral("%1: not written").arg(QDir::toNativeSeparators(path(step.fileName)));
            rollback();
            return false;
        }
        QTemporaryFile &staged = *m_staged[static_cast<size_t>(index)];
        const QString target = path(step.fileName);
        // A file the backup could not move away is replaced all the same.
        if (QFileInfo::exists(target)) {
            const QString parked = parkingName(step.fileName);
            if (!move(target, parked)) {
                m_error = QStringLiteral("%1: cannot be replaced").arg(QDir::toNativeSeparators(target));
                rollback();
                return false;
            }
            m_parked.append(parked);
        }
        if (!move(staged.fileName(), target)) {
            m_error = QStringLiteral("%1: cannot be written").arg(QDir::toNativeSeparators(target));
            rollback();
            return false;
        }
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        m_logLines.append(step.logLine);
    }
    // The renames are only durable once the directory itself is flushed.
    (void)m_writer->syncDirectory(m_directory);
    finish();
    return true;
}

void SaveTransaction::rollback()
{
    for (qsizetype i = m_done.size() - 1; i >= 0; --i) {
        const Done &done = m_done.at(i);
        QFile::rename(done.to, done.from);
    }
    m_done.clear();
    m_parked.clear();
    m_logLines.clear();
}

void SaveTransaction::finish()
{
    for (const QString &parked : std::as_const(m_parked))
        QFile::remove(parked);
    m_parked.clear();
    m_done.clear();
}

} // namespace kestrow
