#pragma once

#include <QObject>

class QTreeView;

namespace kestrow {

// Lets one column of a list take the width the list has to spare, so that a
// wider window shows more of the names, and never less than the column's own
// width: the one it was given or the user dragged it to. The other columns
// keep their widths.
class FillingColumn : public QObject
{
    Q_OBJECT

public:
    FillingColumn(QTreeView *view, int column, QObject *parent);

    // The column's own width, which it keeps where the list has nothing to spare.
    [[nodiscard]] int width() const { return m_width; }
    void setWidth(int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sectionResized(int section, int oldSize, int newSize);
    void fill();

    QTreeView *m_view;
    int m_column;
    int m_width = 0;
    // Set while the column is widened here rather than by the user.
    bool m_filling = false;
};

} // namespace kestrow
