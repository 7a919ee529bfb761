#pragma once

#include "core/logentry.h"

#include <QObject>
#include <QString>

#include <deque>

namespace kestrow {

// The program log: entries are kept in the order written. A run may log
// without end (a line for each of thousands of dropped services, drop after
// drop): the log keeps the newest MaxEntries, letting the oldest go in
// batches, and counts what it let go.
class ProgramLog : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static constexpr int MaxEntries = 100000;

    // Severity letters: 'i' Info, 'w' Warning, 'e' Error; others give "?????".
    // A blank text is dropped.
    void writeLog(LogSeverity severity, const QString &text);
    // Adds the entries of another log, as they were written there (work done
    // off the GUI thread logs into a log of its own).
    void append(const ProgramLog &other);

    [[nodiscard]] const std::deque<LogEntry> &entries() const { return m_entries; }
    [[nodiscard]] int size() const { return static_cast<int>(m_entries.size()); }
    // How many of the oldest entries were let go.
    [[nodiscard]] qint64 droppedCount() const { return m_dropped; }

    // One entry in the saved-log line format.
    [[nodiscard]] static QString formatLine(const LogEntry &entry);
    // Every entry as saved-log lines, each ending in CR LF; a first line
    // says how many older entries were let go.
    [[nodiscard]] QByteArray toText() const;

signals:
    void entryAdded(int row);
    // The oldest count entries are gone: every row moved up by count.
    void entriesDropped(int count);

private:
    void add(LogEntry entry);

    std::deque<LogEntry> m_entries;
    qint64 m_dropped = 0;
    qint64 m_timeSecond = 0;
    QString m_timeText;
};

} // namespace kestrow
