/*
 * Each Ui call appends a Message or Progress record, and each question takes the next answer from
 * its queue. A missing answer, or one naming a button that box lacks, fails the test through gtest
 * and falls back to a fixed reply so the code under test keeps going. run drives a Job to its end
 * on the calling side and records its progress, cancelling it at a set position.
 */
#include "support/scriptedui.h"

#include "core/job.h"

#include <gtest/gtest.h>

namespace kestrow {

ScriptedUi::~ScriptedUi()
{
    // Checked at destruction, so a test that queued more answers than the code asked for fails
    // even without a check of its own.
    if (!allAnswersUsed())
        ADD_FAILURE() << "ScriptedUi: queued answers were never asked for";
}

QStringList ScriptedUi::texts(Kind kind) const
{
    QStringList result;
    for (const Message &message : m_messages) {
        if (message.kind == kind)
            result.append(message.text);
    }
    return result;
}

int ScriptedUi::count(Kind kind) const
{
    return static_cast<int>(texts(kind).size());
}

bool ScriptedUi::allAnswersUsed() const
{
    return m_answers.isEmpty() && m_inputs.isEmpty() && m_directories.isEmpty() && m_openNames.isEmpty()
        && m_saveNames.isEmpty();
}

void ScriptedUi::clear()
{
    // The cancel position set by cancelJobsAt is left as it is.
    m_messages.clear();
    m_progress.clear();
    m_answers.clear();
    m_inputs.clear();
    m_directories.clear();
    m_openNames.clear();
    m_saveNames.clear();
}

void ScriptedUi::error(const QString &text)
{
    m_messages.push_back({Kind::Error, text});
}

void ScriptedUi::warning(const QString &text)
{
    m_messages.push_back({Kind::Warning, text});
}

void ScriptedUi::information(const QString &text)
{
    m_messages.push_back({Kind::Information, text});
}

Ui::Answer ScriptedUi::confirm(const QString &text)
{
    m_messages.push_back({Kind::Confirm, text});
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "ScriptedUi: no answer queued for the question: " << text.toStdString();
        return Answer::No;
    }
    const Answer answer = m_answers.dequeue();
    // An unusable queued answer is still dequeued, so the answers behind it keep their order.
    if (answer == Answer::Cancel || answer == Answer::YesToAll) {
        ADD_FAILURE() << "ScriptedUi: no such button on a Yes/No question: " << text.toStdString();
        return Answer::No;
    }
    return answer;
}

Ui::Answer ScriptedUi::confirmWithCancel(const QString &text)
{
    m_messages.push_back({Kind::ConfirmWithCancel, text});
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "ScriptedUi: no answer queued for the question: " << text.toStdString();
        return Answer::Cancel;
    }
    // Every queued answer is passed through, since this box has all three buttons.
    return m_answers.dequeue();
}

Ui::Answer ScriptedUi::confirmYesToAll(const QString &text)
{
    m_messages.push_back({Kind::ConfirmYesToAll, text});
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "ScriptedUi: no answer queued for the question: " << text.toStdString();
        return Answer::No;
    }
    const Answer answer = m_answers.dequeue();
    if (answer == Answer::Cancel) {
        ADD_FAILURE() << "ScriptedUi: Cancel queued for a Yes/No/Yes to all question: " << text.toStdString();
        return Answer::No;
    }
    return answer;
}

Ui::Answer ScriptedUi::errorWithAbort(const QString &text)
{
    m_messages.push_back({Kind::ErrorWithAbort, text});
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "ScriptedUi: no answer queued for the error box: " << text.toStdString();
        // With nothing queued the box counts as OK, so the code goes on rather than aborting.
        return Answer::Yes;
    }
    const Answer answer = m_answers.dequeue();
    if (answer != Answer::Yes && answer != Answer::Cancel) {
        ADD_FAILURE() << "ScriptedUi: only OK (Yes) or Abort (Cancel) close this error box: " << text.toStdString();
        return Answer::Yes;
    }
    return answer;
}

Ui::Answer ScriptedUi::errorYesToAll(const QString &text)
{
    m_messages.push_back({Kind::ErrorYesToAll, text});
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "ScriptedUi: no answer queued for the error box: " << text.toStdString();
        return Answer::Yes;
    }
    const Answer answer = m_answers.dequeue();
    if (answer != Answer::Yes && answer != Answer::YesToAll) {
        ADD_FAILURE() << "ScriptedUi: only OK (Yes) or Yes to all close an error box: " << text.toStdString();
        return Answer::Yes;
    }
    return answer;
}

bool ScriptedUi::inputText(const QString &caption, const QString &prompt, QString &value)
{
    // Caption and prompt are recorded as one text, joined by a newline.
    m_messages.push_back({Kind::InputText, caption + QLatin1Char('\n') + prompt});
    if (m_inputs.isEmpty()) {
        ADD_FAILURE() << "ScriptedUi: no input queued for: " << prompt.toStdString();
        return false;
    }
    const std::optional<QString> input = m_inputs.dequeue();
    // A queued nothing is a cancel, and value keeps what the caller put in.
    if (!input)
        return false;
    value = *input;
    return true;
}

bool ScriptedUi::selectDirectory(QString &directory, bool allowNew)
{
    Q_UNUSED(allowNew);
    // The starting directory is recorded. allowNew has no effect on the answer.
    m_messages.push_back({Kind::SelectDirectory, directory});
    if (m_directories.isEmpty()) {
        ADD_FAILURE() << "ScriptedUi: no directory queued, starting at: " << directory.toStdString();
        return false;
    }
    const std::optional<QString> chosen = m_directories.dequeue();
    if (!chosen)
        return false;
    directory = *chosen;
    return true;
}

QString ScriptedUi::openFileName(const QString &caption, const QString &directory, const QString &filter)
{
    Q_UNUSED(directory);
    Q_UNUSED(filter);
    m_messages.push_back({Kind::OpenFileName, caption});
    if (m_openNames.isEmpty()) {
        ADD_FAILURE() << "ScriptedUi: no file name queued to open: " << caption.toStdString();
        return {};
    }
    return m_openNames.dequeue();
}

QString ScriptedUi::saveFileName(const QString &caption, const QString &proposed, const QString &filter)
{
    Q_UNUSED(filter);
    // Unlike openFileName, this records the proposed name rather than the caption.
    m_messages.push_back({Kind::SaveFileName, proposed});
    if (m_saveNames.isEmpty()) {
        ADD_FAILURE() << "ScriptedUi: no file name queued to save: " << caption.toStdString();
        return {};
    }
    return m_saveNames.dequeue();
}

void ScriptedUi::showProgress(int minimum, int maximum)
{
    m_progress.push_back({Progress::Call::Show, minimum, maximum});
}

void ScriptedUi::setProgress(int position)
{
    m_progress.push_back({Progress::Call::Set, position, 0});
}

void ScriptedUi::hideProgress()
{
    m_progress.push_back({Progress::Call::Hide, 0, 0});
}

void ScriptedUi::setBusy(bool busy)
{
    // Set and Busy fill only first; Busy stores 1 or 0.
    m_progress.push_back({Progress::Call::Busy, busy ? 1 : 0, 0});
}

bool ScriptedUi::run(Job &job)
{
    // Called on the job's thread while this one waits for it.
    const auto range = QObject::connect(
        &job, &Job::rangeChanged, &job, [this](int minimum, int maximum) { showProgress(minimum, maximum); },
        Qt::DirectConnection);
    // The position is checked on every report, so cancel is called again for each report at or
    // past m_cancelAt.
    const auto step = QObject::connect(
        &job, &Job::progressed, &job,
        [this, &job](int position) {
            setProgress(position);
            if (m_cancelAt && position >= *m_cancelAt)
                job.cancel();
        },
        Qt::DirectConnection);
    job.runAndWait();
    // The lambdas capture this and the job, so they are cut loose before run returns.
    QObject::disconnect(range);
    QObject::disconnect(step);
    // Hide is recorded after every run, cancelled or not, even if the job never reported a range.
    hideProgress();
    // False whenever the job reports itself cancelled.
    return !job.cancelled();
}

} // namespace kestrow
