/*
 * Builds the start-up window: a white, framed panel with the window icon, fixed plain-text labels,
 * and the lAction label that the caller rewrites as the start goes on. The window stays on top and
 * has a title but no close button. showNow() lays the window out, centres it on the primary screen
 * and paints it at once, without waiting for the event loop.
 */
#include "lang/formsplash.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace kestrow {

namespace {

// Unlike the About dialog's helper, this one always sets the point size, and every caller passes
// one.
QLabel *plainLabel(const QString &text, QWidget *parent, int pointSize, bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

FormSplash::FormSplash(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setWindowTitle(QStringLiteral("Welcome to Varnell's Kestrow 3"));
    auto *outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // Without auto-fill, the panel's white Window colour would not be painted behind its children.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);
    panel->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(panel);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(40, 20, 40, 20);
    auto *picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("iPicture"));
    picture->setPixmap(QApplication::windowIcon().pixmap(QSize(96, 96)));
    picture->setAlignment(Qt::AlignHCenter);
    layout->addWidget(picture);
    layout->addWidget(plainLabel(QStringLiteral("Kestrow 3"), panel, 22, true));
    layout->addWidget(plainLabel(QStringLiteral("by Varnell"), panel, 11, false));
    layout->addWidget(plainLabel(QStringLiteral("Quixmoor"), panel, 11, false));
    layout->addSpacing(12);
    m_lAction = plainLabel(QStringLiteral("Initializing Program  . . . . ."), panel, 9, false);
    m_lAction->setObjectName(QStringLiteral("lAction"));
    layout->addWidget(m_lAction);
}

void FormSplash::showNow()
{
    // The size is final only once the layout has run.
    ensurePolished();
    // activate() computes the layout now rather than on a later event, so adjustSize() and
    // frameGeometry() use the final size.
    layout()->activate();
    adjustSize();
    // primaryScreen() can be null when no screen is known; the window is then shown wherever it
    // was placed.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // frameGeometry() includes the title bar, so the whole window is centred, and move()
        // places that frame's top-left.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    // repaint() paints at once instead of scheduling it, and processEvents() handles pending
    // events so the window is on screen before the start goes on.
    repaint();
    QApplication::processEvents();
}

} // namespace kestrow
