#pragma once

#include "edit/edithistory.h"

#include <QList>

namespace kestrow {

// What a part of the window keeps about the commands it pushed, to show
// again when one is undone or redone: a value from before the command and
// one from after it (a selection, how a list was listed), found again by
// the command's number on the history.
template<typename T>
class HistoryRecords
{
public:
    explicit HistoryRecords(const EditHistory &history)
        : m_history(history)
        , m_index(history.index())
    { }

    // Keeps the values around the command the last push made, when it made
    // one: the history's index moved on from `indexBefore`.
    void remember(int indexBefore, T before, T after)
    {
        const int position = m_history.index() - 1;
        if (m_history.index() == indexBefore || position < 0)
            return;
        forgetGone();
        m_records.append({m_history.serialAt(position), std::move(before), std::move(after)});
    }

    // Called with the history's new index: the value to show now, which is
    // the one from before a command just undone or from after one just
    // redone; none for other moves or for commands without a record.
    [[nodiscard]] const T *moved(int index)
    {
        const int previous = m_index;
        m_index = index;
        forgetGone();
        const bool undone = index == previous - 1;
        const bool redone = index == previous + 1;
        if (!undone && !redone)
            return nullptr;
        const quint64 serial = m_history.serialAt(undone ? index : index - 1);
        for (const Record &record : std::as_const(m_records)) {
            if (record.serial == serial)
                return undone ? &record.before : &record.after;
        }
        return nullptr;
    }

private:
    struct Record
    {
        quint64 serial = 0;
        T before;
        T after;
    };

    // Records of commands the history no longer holds go.
    void forgetGone()
    {
        m_records.removeIf([this](const Record &record) { return !m_history.holds(record.serial); });
    }

    const EditHistory &m_history;
    int m_index = 0;
    QList<Record> m_records;
};

} // namespace kestrow
