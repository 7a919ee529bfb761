#pragma once

#include <QObject>

#include <atomic>

namespace kestrow {

// Work that runs off the GUI thread: it reports its progress through
// signals and leaves a result that the GUI thread takes up once it ended.
// run() touches nothing the GUI thread uses meanwhile; it looks at
// cancelled() between its steps, often enough to stop within a second.
class Job : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The work, on the worker thread.
    virtual void run() = 0;

    // Asks the work to stop; callable from any thread.
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    [[nodiscard]] bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

    // Runs the work on a thread of its own and waits for it: for callers
    // without a window to keep alive.
    void runAndWait();

signals:
    void rangeChanged(int minimum, int maximum);
    void progressed(int position);

protected:
    void setRange(int minimum, int maximum) { emit rangeChanged(minimum, maximum); }
    void setProgress(int position) { emit progressed(position); }

private:
    std::atomic_bool m_cancelled {false};
};

} // namespace kestrow
