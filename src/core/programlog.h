#pragma once

#include "core/logentry.h"

#include <QObject>
#include <QString>

#include <vector>

namespace kestrow {

// The program log: entries are kept in the order written for the whole run.
class ProgramLog : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Severity letters: 'i' Info, 'w' Warning, 'e' Error; others give "?????".
    // A blank text is dropped.
    void WriteLog(char severity, const QString &text);

    [[nodiscard]] const std::vector<LogEntry> &entries() const { return m_entries; }
    [[nodiscard]] int size() const { return static_cast<int>(m_entries.size()); }

    // One entry in the saved-log line format.
    [[nodiscard]] static QString formatLine(const LogEntry &entry);
    // Every entry as saved-log lines, each ending in CR LF.
    [[nodiscard]] QByteArray toText() const;

signals:
    void entryAdded(int row);

private:
    std::vector<LogEntry> m_entries;
    qint64 m_timeSecond = 0;
    QString m_timeText;
};

} // namespace kestrow
