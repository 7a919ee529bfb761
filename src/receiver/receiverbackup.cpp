/*
 * Lays out backup folders as base/profile/stamp. The constructor fixes the profile folder from a
 * cleaned profile name, create adds a stamped folder, and prune trims older ones by name order.
 * holds accepts only a stamp-named folder directly inside that profile folder, and fileFor maps a
 * receiver path into a backup folder.
 */
#include "receiver/receiverbackup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kestrow {

namespace {

// A profile name made fit for a folder name on every system.
QString folderName(const QString &profileName)
{
    QString result;
    for (const QChar c : profileName) {
        const bool plain = c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-')
            || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('(') || c == QLatin1Char(')');
        // Any other character becomes an underscore: "Box/A:1" becomes "Box_A_1".
        result += plain ? c : QLatin1Char('_');
    }
    result = result.trimmed();
    // An empty name, ".", or ".." would name no folder of its own, so "_" takes its place.
    if (result.isEmpty() || result == QLatin1String(".") || result == QLatin1String(".."))
        return QStringLiteral("_");
    return result;
}

} // namespace

QString ReceiverBackup::defaultBase()
{
    // The window and kestrow-cli keep them in one place, whichever sends.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Varnell/Kestrow/receiver-backups"));
}

ReceiverBackup::ReceiverBackup(QString base, const QString &profileName)
    : m_profileFolder(QDir(base).filePath(folderName(profileName)))
{ }

QString ReceiverBackup::create()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir profile(m_profileFolder);
    // If the stamp is taken, "-2", "-3" and onward are tried until a name is free.
    QString path = profile.filePath(stamp);
    // Two sends within a second keep a folder each.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = profile.filePath(stamp + QLatin1Char('-') + QString::number(n));
    return QDir().mkpath(path) ? path : QString();
}

void ReceiverBackup::prune(int kept) const
{
    // With kept 10, at most 11 folders remain. Index 0, the oldest, is never taken, so the second
    // oldest goes first; a "-2" suffix sorts after its plain stamp.
    QStringList folders = QDir(m_profileFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The time stamps sort by name; the oldest come first.
    while (folders.size() > kept + 1)
        QDir(QDir(m_profileFolder).filePath(folders.takeAt(1))).removeRecursively();
}

bool ReceiverBackup::holds(const QString &folder) const
{
    static const QRegularExpression stamp(QStringLiteral("\\A[0-9]{8}-[0-9]{6}(-[0-9]+)?\\z"));
    const QFileInfo info(folder);
    const QString profile = QFileInfo(m_profileFolder).canonicalFilePath();
    // Canonical paths resolve links, so the parent must be the profile folder itself. A profile
    // folder that does not exist gives an empty path and no match.
    return info.isAbsolute() && stamp.match(info.fileName()).hasMatch() && info.isDir() && !info.isSymLink()
        && !profile.isEmpty() && QFileInfo(info.absolutePath()).canonicalFilePath() == profile;
}

QString ReceiverBackup::fileFor(const QString &folder, const QString &remote)
{
    // The leading slash is dropped: "/etc/a/b" becomes folder/etc/a/b.
    return QDir(folder).filePath(remote.mid(1));
}

} // namespace kestrow
