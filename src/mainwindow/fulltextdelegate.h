#pragma once

#include <QStyledItemDelegate>

namespace kestrow {

// The look of the main window's lists, with one addition: the tip of a cell
// whose text is cut at the column's width shows the whole text, before any
// tip the list gives the row.
class FullTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // Whether the cell's text is wider than the room it is drawn in.
    [[nodiscard]] bool isCut(const QStyleOptionViewItem &option, const QModelIndex &index) const;
};

} // namespace kestrow
