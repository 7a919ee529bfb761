#pragma once

#include <QList>
#include <QString>

#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace kestrow {

class FileSet;

// The parts the service details and the transponder dialog build their
// transponder fields from, so both show and read them alike.
namespace tuningfields {

// A label that shows its text as it is, without rich text.
[[nodiscard]] QLabel *plainLabel(const QString &text, QWidget *parent);
// The red star that marks a required field.
[[nodiscard]] QLabel *star(QWidget *parent);
// A field for decimal numbers only.
[[nodiscard]] QLineEdit *numberEdit(const char *name, QWidget *parent);
// A new row of the grid: caption, field and (for required fields) the red
// star. Returns the row's widgets, for showing and hiding them together.
QList<QWidget *> addRow(QGridLayout *grid, const QString &caption, QWidget *field, bool required, QWidget *parent);
// The polarisation choice, with the translated captions of its two items.
[[nodiscard]] QComboBox *polarisationBox(const QString &horizontal, const QString &vertical, QWidget *parent);
[[nodiscard]] QComboBox *fecBox(QWidget *parent);
// The set's satellite positions by number, for a satellite service.
void fillSatellitePositions(QComboBox *box, const FileSet &set);
// The chosen item's index; none while nothing is chosen.
[[nodiscard]] std::optional<int> choice(const QComboBox *box);

} // namespace tuningfields

} // namespace kestrow
