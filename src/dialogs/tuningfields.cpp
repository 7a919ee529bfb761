/*
 * Builds the widgets of the transponder fields, each factory creating its widget under the given
 * parent, which then owns it. addRow puts a caption, its field and an optional red star on a new
 * grid row and returns those widgets so they can be shown and hidden together, and the combo boxes
 * are read back through choice().
 */
#include "dialogs/tuningfields.h"

#include "core/fec.h"
#include "core/fileset.h"
#include "dialogs/numbervalidator.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace kestrow::tuningfields {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps a caption containing "<" or "&" from being read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *star(QWidget *parent)
{
    QLabel *label = plainLabel(QStringLiteral("*"), parent);
    label->setStyleSheet(QStringLiteral("color: red"));
    return label;
}

QLineEdit *numberEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // The validator is parented to the edit and is destroyed with it.
    edit->setValidator(new NumberValidator(edit));
    return edit;
}

QList<QWidget *> addRow(QGridLayout *grid, const QString &caption, QWidget *field, bool required, QWidget *parent)
{
    // Each call adds below the rows the grid already holds.
    const int row = grid->rowCount();
    QLabel *label = plainLabel(caption, parent);
    // The buddy lets a shortcut in the caption move focus to the field.
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    QLabel *mark = required ? star(parent) : nullptr;
    if (mark)
        grid->addWidget(mark, row, 2);
    // Two widgets, or three when the star was added.
    return QList<QWidget *> {label, field} + (mark ? QList<QWidget *> {mark} : QList<QWidget *> {});
}

QComboBox *polarisationBox(const QString &horizontal, const QString &vertical, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("ePol"));
    // Item 0 is horizontal and item 1 vertical, the indexes choice() returns.
    box->addItems({horizontal, vertical});
    return box;
}

QComboBox *fecBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("eFEC"));
    // The item's place is the code of the services file, the DVB-S2 rates of today's receivers included.
    box->addItem(QStringLiteral("auto"));
    // After "auto", one item per code from fec::Auto + 1 up to fec::HighestRateCode, in order of
    // code.
    for (qint32 code = fec::Auto + 1; code <= fec::HighestRateCode; ++code)
        box->addItem(QString::fromLatin1(*fec::rateOf(code)));
    return box;
}

void fillSatellitePositions(QComboBox *box, const FileSet &set)
{
    std::vector<const Position *> satellites;
    for (const Position &position : set.positions()) {
        // Only positions below 8888 are listed.
        if (position.position < 8888)
            satellites.push_back(&position);
    }
    // The stable sort keeps positions with the same number in the set's order.
    std::stable_sort(satellites.begin(), satellites.end(),
        [](const Position *a, const Position *b) { return a->position < b->position; });
    for (const Position *position : satellites)
        box->addItem(position->text);
}

std::optional<int> choice(const QComboBox *box)
{
    // currentIndex() is -1 while nothing is chosen, which gives nothing.
    return box->currentIndex() >= 0 ? std::optional<int>(box->currentIndex()) : std::nullopt;
}

} // namespace kestrow::tuningfields
