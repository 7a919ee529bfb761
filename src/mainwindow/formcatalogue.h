#pragma once

#include <QList>

#include <memory>
#include <vector>

class QObject;
class QWidget;

namespace kestrow {

class FormMain;
struct SatcoDXEntry;

// Every form of the program, for "Update all language files": the window and
// the dialogs it keeps, and one of each dialog made only when needed, made
// here for the purpose and gone with the catalogue.
class FormCatalogue
{
public:
    explicit FormCatalogue(FormMain &window);
    ~FormCatalogue();

    FormCatalogue(const FormCatalogue &) = delete;
    FormCatalogue &operator=(const FormCatalogue &) = delete;

    [[nodiscard]] const QList<QWidget *> &forms() const { return m_forms; }

private:
    // The duplicates dialog looks at a list of its own.
    std::unique_ptr<std::vector<SatcoDXEntry>> m_entries;
    // The dialogs made here and what they borrow, which they outlive.
    std::vector<std::unique_ptr<QObject>> m_owned;
    QList<QWidget *> m_forms;
};

} // namespace kestrow
