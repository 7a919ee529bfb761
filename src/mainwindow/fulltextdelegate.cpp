/*
 * Shows a tip with a cell's whole text when that text is wider than the room the style gives it,
 * and leaves every other help event to the base delegate. isCut measures the text with the same
 * style options painting uses. helpEvent asks isCut on each tooltip event, then builds the tip
 * from the display text passed through PlainText::toolTip, followed by the row's own tip.
 */
#include "mainwindow/fulltextdelegate.h"

#include "core/plaintext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

namespace kestrow {

bool FullTextDelegate::isCut(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    // The copy is filled from the index, so the text, font metrics and widget measured are those
    // of this cell and not only of the view.
    initStyleOption(&item, index);
    if (item.text.isEmpty())
        return false;
    const QWidget *widget = item.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // The style draws the text inside this rectangle, less a margin on each side.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    // The room is the text rectangle less the focus frame margin plus one pixel on each side: a
    // 100-pixel rectangle with a 3-pixel margin leaves 100 - 2 * 4 = 92 pixels for the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return item.fontMetrics.horizontalAdvance(item.text) > textRect.width() - 2 * margin;
}

bool FullTextDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid() || !isCut(option, index))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString rowTip = index.data(Qt::ToolTipRole).toString();
    QToolTip::showText(event->globalPos(), PlainText::toolTip(index.data(Qt::DisplayRole).toString()) + rowTip,
        view->viewport(), view->visualRect(index));
    return true;
}

} // namespace kestrow
