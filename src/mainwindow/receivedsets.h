#pragma once

#include <QString>

namespace kestrow {

class Settings;

// Which profile each set directory was last received from, newest first, so
// that opening a set can offer its own receiver. They are kept in the
// settings as "ReceivedSet0" to "ReceivedSet19" (the directory) beside
// "ReceivedSetProfile0" to "ReceivedSetProfile19" (the profile's name).
class ReceivedSets
{
public:
    static constexpr int Count = 20;

    explicit ReceivedSets(Settings &settings);

    // The profile a directory's set was received from; empty when unknown.
    [[nodiscard]] QString profileOf(const QString &directory) const;
    // Puts a directory first with its profile; the oldest beyond the count goes.
    void add(const QString &directory, const QString &profileName);

private:
    struct Origin
    {
        QString directory;
        QString profileName;
    };

    [[nodiscard]] QList<Origin> origins() const;

    Settings &m_settings;
};

} // namespace kestrow
