#pragma once

#include <QString>
#include <QStringList>

namespace kestrow {

class Job;

// How commands below the window layer ask, tell and show progress. The
// window implements it with dialogs; tests answer it from a script.
class Ui
{
public:
    enum class Answer { Yes, No, Cancel, YesToAll };

    virtual ~Ui() = default;

    virtual void error(const QString &text) = 0;
    virtual void warning(const QString &text) = 0;
    virtual void information(const QString &text) = 0;
    // Yes or No.
    [[nodiscard]] virtual Answer confirm(const QString &text) = 0;
    // Yes or No with No the default, for a step that cannot be taken back:
    // a hasty Enter does not take it.
    [[nodiscard]] virtual Answer confirmDefaultNo(const QString &text) { return confirm(text); }
    // Yes, No or Cancel; the box is a warning box.
    [[nodiscard]] virtual Answer confirmWithCancel(const QString &text) = 0;
    // Yes, No or YesToAll, for a question put once for each of several
    // things; closing the box is No.
    [[nodiscard]] virtual Answer confirmYesToAll(const QString &text) = 0;
    // An error told once for each of several things, with OK (Yes) and
    // Yes to All, which asks to hear no more of them; closing the box is OK.
    [[nodiscard]] virtual Answer errorYesToAll(const QString &text) = 0;
    // An error with OK (Yes) and Abort (Cancel); closing the box is OK.
    [[nodiscard]] virtual Answer errorWithAbort(const QString &text) = 0;
    // False when the user cancels.
    [[nodiscard]] virtual bool inputText(const QString &caption, const QString &prompt, QString &value) = 0;
    // Starts at directory; false on Cancel. With allowNew the user may name a
    // directory that does not exist yet, which is then created.
    [[nodiscard]] virtual bool selectDirectory(QString &directory, bool allowNew) = 0;
    // A file to open or to save; empty on Cancel.
    [[nodiscard]] virtual QString openFileName(const QString &caption, const QString &directory, const QString &filter)
        = 0;
    [[nodiscard]] virtual QString saveFileName(const QString &caption, const QString &proposed, const QString &filter)
        = 0;

    virtual void showProgress(int minimum, int maximum) = 0;
    virtual void setProgress(int position) = 0;
    virtual void hideProgress() = 0;
    virtual void setBusy(bool busy) = 0;
    // Runs a job off the GUI thread and returns when it ended, showing its
    // progress with a way to cancel it; false when it was cancelled.
    [[nodiscard]] virtual bool run(Job &job) = 0;
};

} // namespace kestrow
