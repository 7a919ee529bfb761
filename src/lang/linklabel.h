#pragma once

#include <QLabel>

namespace kestrow {

// A label that acts as a link: red while the mouse is over it, black
// otherwise, and a click reports itself.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setColour(const QColor &colour);
};

} // namespace kestrow
