/*
 * Wraps the default cell editor so that, outside the Name column, a line edit takes at most ten
 * digits, with a leading minus allowed only in the Pos and IsId columns.
 */
#include "dialogs/satxmldelegate.h"

#include "dialogs/satxmlrow.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace kestrow {

QWidget *SatXmlDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto *line = qobject_cast<QLineEdit *>(editor);
    // Editors that are not line edits, and the Name column, keep the default behaviour.
    if (!line || index.column() == SatXmlRow::Name)
        return editor;
    // West positions and "no stream filter" (-1) are negative.
    const bool signedField = index.column() == SatXmlRow::Pos || index.column() == SatXmlRow::IsId;
    // Static, so each pattern is built once; the validator is parented to the line edit and goes
    // with it.
    static const QRegularExpression digits(QStringLiteral("[0-9]{0,10}"));
    static const QRegularExpression signedDigits(QStringLiteral("-?[0-9]{0,10}"));
    line->setValidator(new QRegularExpressionValidator(signedField ? signedDigits : digits, line));
    return editor;
}

} // namespace kestrow
