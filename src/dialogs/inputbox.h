#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace kestrow {

// A one-line text question with OK and Cancel; the prompt is plain text.
class InputBox : public QDialog
{
    Q_OBJECT

public:
    explicit InputBox(QWidget *parent = nullptr);

    // False on Cancel; on OK the entered text is stored in value.
    [[nodiscard]] bool ask(const QString &caption, const QString &prompt, QString &value);

    [[nodiscard]] QLineEdit *edit() const { return m_edit; }

private:
    QLabel *m_prompt = nullptr;
    QLineEdit *m_edit = nullptr;
};

} // namespace kestrow
