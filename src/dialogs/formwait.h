#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kestrow {

class Messages;

// The progress window of long operations: opens centred on the main window,
// stays on top, blocks input to the other windows while it is up, and
// repaints on every step. It steps aside while a message is shown. Work
// that runs on another thread may be cancelled from it.
class FormWait : public QDialog
{
    Q_OBJECT

public:
    explicit FormWait(const Messages &messages, QWidget *parent = nullptr);

    void start(int minimum, int maximum);
    void step(int position);
    // Hides the window for a message; the next step shows it again.
    void pause();
    void finish();
    // Shows Cancel (and lets Escape and closing the window cancel) while
    // cancelRequested() can stop the work.
    void allowCancel(bool allowed);

    [[nodiscard]] QProgressBar *bar() const { return m_bar; }

signals:
    void cancelRequested();

protected:
    void reject() override;

private:
    void centreOnWindow();

    const Messages &m_messages;
    QProgressBar *m_bar = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_running = false;
};

} // namespace kestrow
