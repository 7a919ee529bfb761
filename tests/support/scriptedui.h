#pragma once

#include "core/ui.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <optional>
#include <vector>

namespace kestrow {

// A Ui for tests: records every message and question in order and answers
// from queues filled by the test. A question without a queued answer fails
// the test and is answered No, Cancel or with nothing; answers left unused
// when the object goes fail the test too.
class ScriptedUi : public Ui
{
public:
    enum class Kind {
        Error,
        Warning,
        Information,
        Confirm,
        ConfirmWithCancel,
        ConfirmYesToAll,
        ErrorYesToAll,
        ErrorWithAbort,
        InputText,
        SelectDirectory,
        OpenFileName,
        SaveFileName,
    };

    struct Message
    {
        Kind kind;
        QString text;
    };

    struct Progress
    {
        enum class Call { Show, Set, Hide, Busy };
        Call call;
        int first = 0;
        int second = 0;
    };

    ScriptedUi() = default;
    ~ScriptedUi() override;
    ScriptedUi(const ScriptedUi &) = delete;
    ScriptedUi &operator=(const ScriptedUi &) = delete;

    // Answers for confirm, confirmWithCancel, confirmYesToAll,
    // errorYesToAll (Yes is its OK) and errorWithAbort (Yes is OK, Cancel
    // Abort), in the order asked.
    void queueAnswer(Answer answer) { m_answers.enqueue(answer); }
    // Text for inputText; nothing means the user cancels.
    void queueInput(std::optional<QString> text) { m_inputs.enqueue(std::move(text)); }
    // Directory for selectDirectory; nothing means Cancel.
    void queueDirectory(std::optional<QString> directory) { m_directories.enqueue(std::move(directory)); }
    // File names for openFileName and saveFileName; empty means Cancel.
    void queueOpenFileName(const QString &path) { m_openNames.enqueue(path); }
    void queueSaveFileName(const QString &path) { m_saveNames.enqueue(path); }
    // Jobs are cancelled, as with the Cancel button, once their progress reaches this.
    void cancelJobsAt(std::optional<int> position) { m_cancelAt = position; }

    [[nodiscard]] const std::vector<Message> &messages() const { return m_messages; }
    [[nodiscard]] QStringList texts(Kind kind) const;
    [[nodiscard]] int count(Kind kind) const;
    [[nodiscard]] const std::vector<Progress> &progress() const { return m_progress; }
    [[nodiscard]] bool allAnswersUsed() const;
    void clear();

    void error(const QString &text) override;
    void warning(const QString &text) override;
    void information(const QString &text) override;
    [[nodiscard]] Answer confirm(const QString &text) override;
    [[nodiscard]] Answer confirmWithCancel(const QString &text) override;
    [[nodiscard]] Answer confirmYesToAll(const QString &text) override;
    [[nodiscard]] Answer errorYesToAll(const QString &text) override;
    [[nodiscard]] Answer errorWithAbort(const QString &text) override;
    [[nodiscard]] bool inputText(const QString &caption, const QString &prompt, QString &value) override;
    [[nodiscard]] bool selectDirectory(QString &directory, bool allowNew) override;
    [[nodiscard]] QString openFileName(
        const QString &caption, const QString &directory, const QString &filter) override;
    [[nodiscard]] QString saveFileName(const QString &caption, const QString &proposed, const QString &filter) override;

    void showProgress(int minimum, int maximum) override;
    void setProgress(int position) override;
    void hideProgress() override;
    void setBusy(bool busy) override;
    [[nodiscard]] bool run(Job &job) override;

private:
    std::vector<Message> m_messages;
    std::vector<Progress> m_progress;
    QQueue<Answer> m_answers;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<std::optional<QString>> m_directories;
    QQueue<QString> m_openNames;
    QQueue<QString> m_saveNames;
    std::optional<int> m_cancelAt;
};

} // namespace kestrow
