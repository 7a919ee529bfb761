#include "dialogs/formwait.h"

#include "core/messages.h"
#include "dialogs/formposition.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormWait");

} // namespace

FormWait::FormWait(const Messages &messages, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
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
    m_running = true;
    if (!isVisible()) {
        adjustSize();
        centreOnWindow();
        show();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FormWait::step(int position)
{
    m_bar->setValue(position);
    if (m_running && !isVisible())
        show();
    // The work runs on this thread: let the bar and the windows repaint.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FormWait::pause()
{
    hide();
}

void FormWait::finish()
{
    m_running = false;
    hide();
}

void FormWait::centreOnWindow()
{
    // The work belongs to the main window: the progress shows where the user looks.
    const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area = geometry();
    area.moveCenter(
        window && window->isVisible() ? window->geometry().center() : screen()->availableGeometry().center());
    setGeometry(area);
    FormPosition::fitOntoScreen(*this);
}

} // namespace kestrow
