/*
 * Keeps directory and profile pairs in numbered settings keys and rewrites every slot on each add.
 * origins reads up to Count pairs and drops those with an empty side. profileOf and add compare
 * directories after QDir::cleanPath.
 */
#include "mainwindow/receivedsets.h"

#include "core/settings.h"

#include <QDir>
#include <QList>

namespace kestrow {

namespace {

QString directoryValue(int index)
{
    return QStringLiteral("ReceivedSet%1").arg(index);
}

QString profileValue(int index)
{
    return QStringLiteral("ReceivedSetProfile%1").arg(index);
}

} // namespace

ReceivedSets::ReceivedSets(Settings &settings)
    : m_settings(settings)
{ }

QList<ReceivedSets::Origin> ReceivedSets::origins() const
{
    QList<Origin> origins;
    // Reading stops at the first index without a directory key, so a gap hides every later pair.
    for (int index = 0; index < Count && m_settings.contains(directoryValue(index)); ++index) {
        Origin origin {m_settings.value(directoryValue(index), QString()).toString(),
            m_settings.value(profileValue(index), QString()).toString()};
        // An incomplete pair is skipped, but the loop goes on.
        if (!origin.directory.isEmpty() && !origin.profileName.isEmpty())
            origins.append(origin);
    }
    return origins;
}

QString ReceivedSets::profileOf(const QString &directory) const
{
    // Cleaning lets /sets/a/ and /sets//a match a stored /sets/a.
    const QString clean = QDir::cleanPath(directory);
    for (const Origin &origin : origins()) {
        if (origin.directory == clean)
            return origin.profileName;
    }
    return {};
}

void ReceivedSets::add(const QString &directory, const QString &profileName)
{
    const QString clean = QDir::cleanPath(directory);
    QList<Origin> origins = this->origins();
    // An earlier pair for the same directory is dropped first, so the directory appears once and
    // moves to the front rather than doubling.
    origins.removeIf([&](const Origin &origin) { return origin.directory == clean; });
    origins.prepend({clean, profileName});
    // Slots past the list are removed. With 20 pairs stored and a new directory, the oldest pair
    // would be the 21st and is not written.
    for (int index = 0; index < Count; ++index) {
        if (index < origins.size()) {
            m_settings.setValue(directoryValue(index), origins.at(index).directory);
            m_settings.setValue(profileValue(index), origins.at(index).profileName);
        } else {
            m_settings.remove(directoryValue(index));
            m_settings.remove(profileValue(index));
        }
    }
}

} // namespace kestrow
