#pragma once

#include <QStyledItemDelegate>

namespace kestrow {

// Edits the satellites file grid's cells: a number column takes digits
// only (and a leading minus where a value may be negative), so a letter is
// refused as it is typed.
class SatXmlDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    [[nodiscard]] QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace kestrow
