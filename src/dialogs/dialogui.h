#pragma once

#include "core/ui.h"

#include <QMessageBox>
#include <QPointer>

#include <memory>

class QWidget;

namespace kestrow {

class FormSelDir;
class FormWait;
class InputBox;
class Messages;
class Settings;

// The Ui of the program: message boxes, questions, the Select Directory
// dialog, file dialogs, the progress window and the busy cursor. Every text
// is shown as plain text; "~" and carriage returns become line breaks.
class DialogUi : public Ui
{
public:
    DialogUi(QWidget *window, Settings &settings, const Messages &messages);
    ~DialogUi() override;

    DialogUi(const DialogUi &) = delete;
    DialogUi &operator=(const DialogUi &) = delete;

    void error(const QString &text) override;
    void warning(const QString &text) override;
    void information(const QString &text) override;
    [[nodiscard]] Answer confirm(const QString &text) override;
    [[nodiscard]] Answer confirmDefaultNo(const QString &text) override;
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

    [[nodiscard]] FormWait &formWait();
    [[nodiscard]] FormSelDir &formSelDir();

private:
    [[nodiscard]] QWidget *parentWidget() const;
    // Runs a modal dialog with the progress window out of the way.
    template<typename Show>
    auto modal(Show show) -> decltype(show());
    int showBox(QMessageBox::Icon icon, const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton);

    QPointer<QWidget> m_window;
    Settings &m_settings;
    const Messages &m_messages;
    std::unique_ptr<FormWait> m_wait;
    std::unique_ptr<FormSelDir> m_selDir;
    std::unique_ptr<InputBox> m_input;
    int m_busyDepth = 0;
};

} // namespace kestrow
