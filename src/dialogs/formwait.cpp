#include "dialogs/formwait.h"

#include "core/messages.h"
#include "dialogs/formposition.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormWait");

} // namespace

FormWait::FormWait(Settings &settings, const Messages &messages, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , m_settings(settings)
    , m_messages(messages)
{
    setObjectName(FormName);
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("PB"));
    m_bar->setTextVisible(false);
    m_bar->setMinimumWidth(260);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    QFont font = m_label->font();
    font.setBold(true);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_label->setPalette(palette);
    layout->addWidget(m_bar);
    layout->addWidget(m_label);
    adjustSize();
}

void FormWait::start(int minimum, int maximum)
{
    setWindowTitle(m_messages.FormatMsg(FormName, QStringLiteral("Progress")));
    m_label->setText(m_messages.FormatMsg(FormName, QStringLiteral("Processing, please wait ...")));
    m_bar->setRange(minimum, std::max(minimum, maximum));
    m_bar->setValue(minimum);
    if (!isVisible()) {
        adjustSize();
        FormPosition::restore(*this, m_settings, FormName);
        show();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FormWait::step(int position)
{
    m_bar->setValue(position);
    // The work runs on this thread: let the bar and the windows repaint.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FormWait::finish()
{
    if (!isVisible())
        return;
    FormPosition::store(*this, m_settings, FormName);
    hide();
}

} // namespace kestrow
