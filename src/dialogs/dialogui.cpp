/*
 * Implements the Ui with Qt dialogs on the window given at construction. Every box and dialog goes
 * through modal, which pauses the progress window and shows an arrow cursor while busy. The input
 * box, the Select Directory dialog and the progress window are created on first use and kept. run
 * puts a job on a thread of its own and spins a local event loop until that thread finishes,
 * passing progress and Cancel across threads by signal. setBusy counts nested calls, so the wait
 * cursor is pushed once and popped once.
 */
#include "dialogs/dialogui.h"

#include "core/job.h"
#include "core/messages.h"
#include "core/plaintext.h"
#include "dialogs/formseldir.h"
#include "dialogs/formwait.h"
#include "dialogs/inputbox.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QFileDialog>
#include <QMessageBox>

namespace kestrow {

namespace {

// Any result other than Yes or No, including Escape or closing the box, becomes Cancel.
Ui::Answer answerOf(int button)
{
    switch (button) {
    case QMessageBox::Yes: return Ui::Answer::Yes;
    case QMessageBox::No: return Ui::Answer::No;
    default: return Ui::Answer::Cancel;
    }
}

} // namespace

DialogUi::DialogUi(QWidget *window, Settings &settings, const Messages &messages)
    : m_window(window)
    , m_settings(settings)
    , m_messages(messages)
{ }

// Unwinds every setBusy(true) still open, so no wait cursor outlives this Ui.
DialogUi::~DialogUi()
{
    while (m_busyDepth > 0)
        setBusy(false);
}

QWidget *DialogUi::parentWidget() const
{
    // m_window is a QPointer: once the window is destroyed this gives null, and dialogs open
    // without a parent.
    return m_window.data();
}

template<typename Show>
auto DialogUi::modal(Show show) -> decltype(show())
{
    // A message that ends the work must not hide behind the progress window,
    // and the pointer is for answering, not for waiting.
    if (m_wait)
        m_wait->pause();
    // The arrow cursor is pushed only while busy and popped after the dialog closes, so the busy
    // wait cursor returns underneath it.
    if (m_busyDepth > 0)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    auto result = show();
    if (m_busyDepth > 0)
        QApplication::restoreOverrideCursor();
    return result;
}

int DialogUi::showBox(QMessageBox::Icon icon, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return modal([&] {
        // The title is looked up under FormMain. The text goes through PlainText::forDialog and is
        // shown as plain text, so markup in it is not rendered.
        QMessageBox box(icon, m_messages.formatMessage(QStringLiteral("FormMain"), title), PlainText::forDialog(text),
            buttons, parentWidget());
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(defaultButton);
        return box.exec();
    });
}

void DialogUi::error(const QString &text)
{
    showBox(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, QMessageBox::Ok);
}

void DialogUi::warning(const QString &text)
{
    showBox(QMessageBox::Warning, QStringLiteral("Warning"), text, QMessageBox::Ok, QMessageBox::Ok);
}

void DialogUi::information(const QString &text)
{
    showBox(QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::Ok, QMessageBox::Ok);
}

Ui::Answer DialogUi::confirm(const QString &text)
{
    const int button = showBox(
        QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // Closing the box is no consent.
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Ui::Answer DialogUi::confirmDefaultNo(const QString &text)
{
    const int button = showBox(
        QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Ui::Answer DialogUi::confirmWithCancel(const QString &text)
{
    // Escape or closing this warning box gives Cancel through answerOf.
    return answerOf(showBox(QMessageBox::Warning, QStringLiteral("Warning"), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes));
}

Ui::Answer DialogUi::confirmYesToAll(const QString &text)
{
    const int button = showBox(QMessageBox::Question, QStringLiteral("Confirm"), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll, QMessageBox::Yes);
    if (button == QMessageBox::YesToAll)
        return Answer::YesToAll;
    // Closing the box is no consent.
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Ui::Answer DialogUi::errorYesToAll(const QString &text)
{
    const int button = showBox(
        QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok | QMessageBox::YesToAll, QMessageBox::Ok);
    // Every button other than Yes to All, closing included, reads as OK, which is Yes.
    return button == QMessageBox::YesToAll ? Answer::YesToAll : Answer::Yes;
}

Ui::Answer DialogUi::errorWithAbort(const QString &text)
{
    const int button = showBox(
        QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok | QMessageBox::Abort, QMessageBox::Ok);
    // Only Abort gives Cancel; OK and closing the box give Yes.
    return button == QMessageBox::Abort ? Answer::Cancel : Answer::Yes;
}

bool DialogUi::inputText(const QString &caption, const QString &prompt, QString &value)
{
    // The input box is created on first use and reused for every later question.
    if (!m_input)
        m_input = std::make_unique<InputBox>(parentWidget());
    return modal([&] { return m_input->ask(caption, prompt, value); });
}

FormSelDir &DialogUi::formSelDir()
{
    if (!m_selDir)
        m_selDir = std::make_unique<FormSelDir>(m_settings, m_messages, *this, parentWidget());
    return *m_selDir;
}

FormWait &DialogUi::formWait()
{
    if (!m_wait)
        m_wait = std::make_unique<FormWait>(m_messages, parentWidget());
    return *m_wait;
}

bool DialogUi::selectDirectory(QString &directory, bool allowNew)
{
    return modal([&] { return formSelDir().SelectDirectory(directory, allowNew); });
}

QString DialogUi::openFileName(const QString &caption, const QString &directory, const QString &filter)
{
    return modal([&] { return QFileDialog::getOpenFileName(parentWidget(), caption, directory, filter); });
}

QString DialogUi::saveFileName(const QString &caption, const QString &proposed, const QString &filter)
{
    return modal([&] { return QFileDialog::getSaveFileName(parentWidget(), caption, proposed, filter); });
}

void DialogUi::showProgress(int minimum, int maximum)
{
    formWait().start(minimum, maximum);
}

void DialogUi::setProgress(int position)
{
    formWait().step(position);
}

void DialogUi::hideProgress()
{
    if (m_wait)
        m_wait->finish();
}

bool DialogUi::run(Job &job)
{
    FormWait &wait = formWait();
    setBusy(true);
    // A range of 0 to 0 shows the window without a range until the job sends one through
    // rangeChanged.
    wait.start(0, 0);
    wait.allowCancel(true);
    QEventLoop loop;
    // The thread is owned here and calls job.run. It holds the job by reference, so the job must
    // outlive this call.
    const std::unique_ptr<QThread> thread(QThread::create([&job] { job.run(); }));
    // The job signals from its thread: the window takes them up in its own.
    const QList<QMetaObject::Connection> connections {
        QObject::connect(&job, &Job::rangeChanged, &wait, &FormWait::start),
        QObject::connect(&job, &Job::progressed, &wait, &FormWait::step),
        QObject::connect(&wait, &FormWait::cancelRequested, &job, &Job::cancel),
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit),
    };
    // All connections, finished included, are made before start, so a job that ends at once still
    // quits the loop.
    thread->start();
    // The window repaints and Cancel answers while the work runs; input to
    // the other windows waits, as the progress window is modal.
    loop.exec();
    // The loop ended on finished; wait makes sure the thread is done before the unique_ptr deletes
    // it.
    thread->wait();
    // The connections are cut so the progress window, which is kept, sends no later Cancel to this
    // job and takes no further progress from it.
    for (const QMetaObject::Connection &connection : connections)
        QObject::disconnect(connection);
    wait.allowCancel(false);
    wait.finish();
    setBusy(false);
    // The result reflects only job.cancelled(): a job that ended in any other way gives true.
    return !job.cancelled();
}

// Calls nest: busy twice and then not-busy once still shows the wait cursor. A not-busy call at
// depth 0 is ignored.
void DialogUi::setBusy(bool busy)
{
    if (busy) {
        if (m_busyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0) {
        if (--m_busyDepth == 0)
            QApplication::restoreOverrideCursor();
    }
}

} // namespace kestrow
