#pragma once

#include "lang/languagefile.h"

#include <QList>
#include <QStringList>

class QWidget;

namespace kestrow {

class Messages;

// The captions and hints of a form's components, found by their object
// names: read for a language file's update, and set from a file's "p" lines.
// A component whose name starts with "_" or "nt" carries a text that is
// never translated (numbers, computed labels, language names).
class FormTexts
{
public:
    // The form's captions and hints in the order of its components.
    [[nodiscard]] static QList<LanguageFile::FormText> collect(QWidget &form);
    // Sets every text a "p" line of this form names; later lines win and
    // names the form does not have are passed over.
    static void apply(QWidget &form, const QStringList &lines);
    // What every form does once when it is made: a language other than
    // English puts its texts in, and every label and tip shows its text as
    // plain text.
    static void translate(QWidget &form, const Messages &messages);
};

} // namespace kestrow
