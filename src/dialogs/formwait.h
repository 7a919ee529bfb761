#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace kestrow {

class Messages;
class Settings;

// The progress window of long operations: stays on top, blocks input to
// the other windows while it is up, and repaints on every step.
class FormWait : public QDialog
{
    Q_OBJECT

public:
    FormWait(Settings &settings, const Messages &messages, QWidget *parent = nullptr);

    void start(int minimum, int maximum);
    void step(int position);
    void finish();

    [[nodiscard]] QProgressBar *bar() const { return m_bar; }

private:
    Settings &m_settings;
    const Messages &m_messages;
    QProgressBar *m_bar = nullptr;
    QLabel *m_label = nullptr;
};

} // namespace kestrow
