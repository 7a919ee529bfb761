#pragma once

#include <QString>
#include <QStringList>

namespace kestrow {

class Settings;

// The set directories opened or saved last, newest first, for the File
// menu. They are kept in the settings as "RecentSet0" to "RecentSet4".
class RecentSets
{
public:
    static constexpr int Count = 5;

    explicit RecentSets(Settings &settings);

    [[nodiscard]] QStringList directories() const;
    // Puts a directory first; the oldest beyond the five goes.
    void add(const QString &directory);
    void remove(const QString &directory);

private:
    void write(const QStringList &directories);

    Settings &m_settings;
};

} // namespace kestrow
