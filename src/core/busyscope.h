#pragma once

#include "core/ui.h"

namespace kestrow {

// Shows the busy cursor for the life of a command and takes it back, with
// any progress shown, on every way out.
class BusyScope
{
public:
    explicit BusyScope(Ui &ui)
        : m_ui(ui)
    {
        m_ui.setBusy(true);
    }
    ~BusyScope()
    {
        m_ui.hideProgress();
        m_ui.setBusy(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    Ui &m_ui;
};

} // namespace kestrow
