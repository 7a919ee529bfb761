#pragma once

#include <QWidget>

class QLabel;

namespace kestrow {

// The window shown while the program starts, until the main window is up.
// Its texts are never translated: no language is read yet.
class FormSplash : public QWidget
{
    Q_OBJECT

public:
    explicit FormSplash(QWidget *parent = nullptr);

    [[nodiscard]] QLabel *lAction() const { return m_lAction; }

    // Shows the window in the middle of the screen and paints it at once,
    // before the program goes on with its start.
    void showNow();

private:
    QLabel *m_lAction = nullptr;
};

} // namespace kestrow
