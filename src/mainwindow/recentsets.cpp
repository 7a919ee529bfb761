/*
 * Keeps the recent list in numbered settings values and rewrites all Count slots on every change.
 * Reading stops at the first missing key and skips empty or repeated entries. add and remove clean
 * the path before comparing.
 */
#include "mainwindow/recentsets.h"

#include "core/settings.h"

#include <QDir>

namespace kestrow {

namespace {

QString valueName(int index)
{
    return QStringLiteral("RecentSet%1").arg(index);
}

} // namespace

RecentSets::RecentSets(Settings &settings)
    : m_settings(settings)
{ }

QStringList RecentSets::directories() const
{
    QStringList directories;
    for (int index = 0; index < Count && m_settings.contains(valueName(index)); ++index) {
        const QString directory = m_settings.value(valueName(index), QString()).toString();
        // A value stored twice is kept once, at its first, newer position.
        if (!directory.isEmpty() && !directories.contains(directory))
            directories.append(directory);
    }
    return directories;
}

void RecentSets::add(const QString &directory)
{
    const QString clean = QDir::cleanPath(directory);
    QStringList directories = this->directories();
    directories.removeAll(clean);
    directories.prepend(clean);
    // After the prepend there can be six entries. mid keeps the first five, so the old last entry
    // is dropped.
    write(directories.mid(0, Count));
}

void RecentSets::remove(const QString &directory)
{
    QStringList directories = this->directories();
    // A directory not in the list changes nothing, but the slots are still written.
    directories.removeAll(QDir::cleanPath(directory));
    write(directories);
}

void RecentSets::write(const QStringList &directories)
{
    for (int index = 0; index < Count; ++index) {
        // Slots past the list are removed so no stale tail is read back later.
        if (index < directories.size())
            m_settings.setValue(valueName(index), directories.at(index));
        else
            m_settings.remove(valueName(index));
    }
}

} // namespace kestrow
