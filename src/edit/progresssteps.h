#pragma once

#include "core/busyscope.h"
#include "core/ui.h"

#include <algorithm>

namespace kestrow {

// The busy cursor and the progress window for a command that works through
// many things. The window is told only when its bar moves by a hundredth:
// each report lets the window repaint, which would cost more than the
// work on a large set.
class ProgressSteps
{
public:
    ProgressSteps(Ui &ui, int steps)
        : m_ui(ui)
        , m_busy(ui)
        , m_steps(steps)
        , m_every(std::max(1, steps / 100))
    {
        m_ui.showProgress(0, steps);
    }

    void step()
    {
        ++m_done;
        if (m_done % m_every == 0 || m_done == m_steps)
            m_ui.setProgress(m_done);
    }

private:
    Ui &m_ui;
    BusyScope m_busy;
    int m_steps;
    int m_every;
    int m_done = 0;
};

} // namespace kestrow
