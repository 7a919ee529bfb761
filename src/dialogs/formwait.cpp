/*
 * Shows a stay-on-top, application-modal progress window for work that runs on the GUI thread.
 * start() sets the range, centres and shows the window, and step() moves the bar and runs pending
 * non-input events so it repaints. pause() hides the window while m_running stays set, so the next
 * step() shows it again; finish() clears m_running, so later steps leave it hidden. Cancel, Escape
 * and closing only emit cancelRequested(), and only while allowCancel(true) has made the button
 * visible; the window never closes itself.
 */
#include "dialogs/formwait.h"

#include "core/messages.h"
#include "dialogs/formposition.h"
#include "lang/formtexts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormWait");

} // namespace

// Customising the hints with only the title hint gives a title bar without the usual window
// buttons, and the window stays above the others.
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
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    // All texts are looked up under FormName, so a translation file keys them by this form.
    m_cancel->setText(m_messages.formatMessage(FormName, QStringLiteral("Cancel")));
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, &FormWait::cancelRequested);
    layout->addWidget(m_bar);
    layout->addWidget(m_label);
    layout->addWidget(m_cancel, 0, Qt::AlignCenter);
    adjustSize();
    // Runs last, once the bar, label and button exist as children.
    FormTexts::translate(*this, m_messages);
}

void FormWait::start(int minimum, int maximum)
{
    setWindowTitle(m_messages.formatMessage(FormName, QStringLiteral("Progress")));
    m_label->setText(m_messages.formatMessage(FormName, QStringLiteral("Processing, please wait ...")));
    // An inverted range collapses to an empty one instead of reaching the bar: start(10, 3) sets
    // the range 10..10.
    m_bar->setRange(minimum, std::max(minimum, maximum));
    m_bar->setValue(minimum);
    m_running = true;
    // A running window is neither moved nor shown again when start() is called twice.
    if (!isVisible()) {
        adjustSize();
        centreOnWindow();
        show();
    }
    // User input is held back, so clicks cannot reach other windows while the work is running.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FormWait::step(int position)
{
    m_bar->setValue(position);
    // Only a pause() hides the window without clearing m_running, so only a paused window is shown
    // again here.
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

void FormWait::allowCancel(bool allowed)
{
    m_cancel->setVisible(allowed);
    m_cancel->setEnabled(allowed);
    adjustSize();
}

// Overriding reject() keeps Escape and the close button from hiding the dialog; the owner decides
// what cancelRequested() stops.
void FormWait::reject()
{
    // Escape or closing the window stops the work where it can be stopped;
    // otherwise the window stays until the work is done.
    if (m_cancel->isVisible())
        emit cancelRequested();
}

void FormWait::centreOnWindow()
{
    // The work belongs to the main window: the progress shows where the user looks.
    const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    // The current size is kept and only the centre moves; with no visible top-level window the
    // screen's free area is used, and fitOntoScreen is applied last.
    QRect area = geometry();
    area.moveCenter(
        window && window->isVisible() ? window->geometry().center() : screen()->availableGeometry().center());
    setGeometry(area);
    FormPosition::fitOntoScreen(*this);
}

} // namespace kestrow
