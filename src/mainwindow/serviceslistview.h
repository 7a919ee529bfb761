#pragma once

#include <QElapsedTimer>
#include <QTreeView>

namespace kestrow {

// The services list: a flat list of uniform rows. Typing in it finds the
// first service whose name begins with the typed text; the window decides
// how (the list's own search would read every row's text).
class ServicesListView : public QTreeView
{
    Q_OBJECT

public:
    explicit ServicesListView(QWidget *parent = nullptr);

    void keyboardSearch(const QString &search) override;

signals:
    void typedSearch(const QString &text);

protected:
    // While its services are dragged the list marks them by name only, so the
    // rows under the pointer's way stay readable; the whole rows are marked
    // again when the drag ends.
    void startDrag(Qt::DropActions supportedActions) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_dragging = false;
    QString m_typed;
    QElapsedTimer m_lastKey;
};

} // namespace kestrow
