#pragma once

#include "core/ui.h"

namespace kestrow {

// The Ui of a context that reaches no one: work off the GUI thread has no
// window to show a box in. It shows nothing, declines every question and
// chooses nothing; what such work has to say goes to its log.
class UnattendedUi : public Ui
{
public:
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
    // Starts no job: running one is the caller's.
    [[nodiscard]] bool run(Job &job) override;
};

} // namespace kestrow
