/*
 * Asks one line of text in a modal dialog, with OK and Cancel wired to accept and reject; ask()
 * fills and runs it.
 */
#include "dialogs/inputbox.h"

#include "core/plaintext.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrow {

InputBox::InputBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InputBox"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    m_prompt = new QLabel(this);
    m_prompt->setTextFormat(Qt::PlainText);
    m_edit = new QLineEdit(this);
    m_edit->setMinimumWidth(300);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &InputBox::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &InputBox::reject);
}

bool InputBox::ask(const QString &caption, const QString &prompt, QString &value)
{
    // forDialog turns '~' and carriage returns into line breaks, and simplified() folds them into
    // single spaces because a title has only one line.
    setWindowTitle(PlainText::forDialog(caption).simplified());
    m_prompt->setText(PlainText::forDialog(prompt));
    m_edit->setText(value);
    // With the old value selected, the first key typed replaces it.
    m_edit->selectAll();
    m_edit->setFocus();
    adjustSize();
    if (exec() != QDialog::Accepted)
        return false;
    // Reached only on OK, so on Cancel value keeps what the caller passed in.
    value = m_edit->text();
    return true;
}

} // namespace kestrow
