#pragma once

#include "core/ui.h"

#include <QTextStream>

namespace kestrow {

// Ui for the command line: boxes go to standard error, questions get the
// answer that changes nothing (No, Cancel), progress is not shown.
class ConsoleUi : public Ui
{
public:
    ConsoleUi();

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

    // The directory a directory question is answered with; empty answers Cancel.
    void setDirectoryAnswer(const QString &directory) { m_directory = directory; }

private:
    void print(const QString &kind, const QString &text);

    QTextStream m_err;
    QString m_directory;
};

} // namespace kestrow
