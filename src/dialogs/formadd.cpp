/*
 * A dialog for choosing the bouquet that services are added to, either a new name typed in or an
 * existing bouquet picked from a list. ask fills the list from the set's bouquet tree, runs the
 * dialog and turns the result into a Choice. accept checks the entry before the dialog may close,
 * and done stores the window position for the next time.
 */
#include "dialogs/formadd.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/settings.h"
#include "core/ui.h"
#include "dialogs/formposition.h"
#include "lang/formtexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormAdd");

} // namespace

FormAdd::FormAdd(const Context &context, FileSet &set, Settings &settings, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_set(set)
    , m_settings(settings)
{
    setObjectName(FormName);
    resize(394, 431);
    setWindowTitle(msg(QStringLiteral("Add to bouquet")));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(msg(QStringLiteral("Select new or existing Bouquet to add service(s) to ")), this);
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    layout->addWidget(new QLabel(msg(QStringLiteral("New Bouquet name")), this));
    m_eBouquet = new QLineEdit(this);
    m_eBouquet->setObjectName(QStringLiteral("eBouquet"));
    m_eBouquet->setToolTip(msg(QStringLiteral("Enter a new bouquet name")));
    layout->addWidget(m_eBouquet);
    layout->addWidget(new QLabel(msg(QStringLiteral("or existing Bouquet")), this));
    m_lbBouquets = new QListWidget(this);
    m_lbBouquets->setObjectName(QStringLiteral("lbBouquets"));
    m_lbBouquets->setToolTip(msg(QStringLiteral("Select an existing bouquet name")));
    layout->addWidget(m_lbBouquets);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(msg(QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bOK"));
    ok->setDefault(true);
    ok->setToolTip(msg(QStringLiteral("Use the new or else the highlighted existing bouquet name")));
    QPushButton *cancel = buttons->addButton(msg(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bCancel"));
    cancel->setToolTip(msg(QStringLiteral("Cancel operation")));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &FormAdd::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FormAdd::reject);
    // Clicking an existing bouquet empties the name box, because a typed name takes precedence
    // over the list in ask.
    connect(m_lbBouquets, &QListWidget::itemClicked, m_eBouquet, &QLineEdit::clear);
    FormTexts::translate(*this, m_context.messages());
}

QString FormAdd::msg(const QString &text, const QStringList &values) const
{
    return m_context.msg(text, values, FormName);
}

std::optional<FormAdd::Choice> FormAdd::ask(const QString &presetName)
{
    // The list and the parallel m_bouquets and m_captions are rebuilt together on each call, so
    // list row i matches entry i of both.
    m_lbBouquets->clear();
    m_bouquets.clear();
    m_captions.clear();
    // A set that takes Provider entries lists only those bouquets. Otherwise TV and radio bouquets
    // are listed together, each with its section's caption in parentheses: a bouquet Sports in a
    // section captioned Radio shows as "Sports (Radio)".
    const QList<Section> sections = m_set.takesEntries(Section::Provider)
        ? QList<Section> {Section::Provider}
        : QList<Section> {Section::Tv, Section::Radio};
    for (const Section section : sections) {
        const BouquetSection *owner = m_set.tree().section(section);
        // A section the tree lacks is skipped.
        if (!owner)
            continue;
        for (const BouquetNode &node : owner->children) {
            m_lbBouquets->addItem(section == Section::Provider
                    ? node.caption
                    : node.caption + QStringLiteral(" (") + owner->caption + QLatin1Char(')'));
            m_bouquets.append(node.id);
            m_captions.append(node.caption);
        }
    }
    m_eBouquet->setText(presetName);
    // A preset name equal to an existing caption selects that bouquet and clears the box, so ask
    // returns the existing id rather than a new bouquet of the same name. If two captions match,
    // the first one wins.
    if (const qsizetype same = m_captions.indexOf(presetName); !presetName.isEmpty() && same >= 0) {
        m_lbBouquets->setCurrentRow(static_cast<int>(same));
        m_eBouquet->clear();
    }
    // The stored position is restored on every call, before exec.
    FormPosition::restore(*this, m_settings, FormName);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // A typed name comes first and carries no id; otherwise the current list row gives the id.
    if (!m_eBouquet->text().isEmpty())
        return Choice {std::nullopt, m_eBouquet->text()};
    const int row = m_lbBouquets->currentRow();
    // If there is no usable current row, ask returns nullopt, as it does for Cancel.
    if (row < 0 || row >= m_bouquets.size())
        return std::nullopt;
    return Choice {m_bouquets.at(row), {}};
}

void FormAdd::accept()
{
    const QString name = m_eBouquet->text();
    // A current row counts only while its item is still selected.
    const bool chosen = m_lbBouquets->currentRow() >= 0 && m_lbBouquets->currentItem()->isSelected();
    if (name.isEmpty() && !chosen) {
        m_context.ui().error(msg(QStringLiteral("No selection made and no new Bouquet name provided!")));
        return;
    }
    // A new name may not repeat any listed caption; the comparison is case-sensitive.
    if (!name.isEmpty() && m_captions.contains(name)) {
        m_context.ui().error(
            msg(QStringLiteral("Bouquet % already exists, enter a different name or leave the new name "
                               "blank and click on a existing bouquet."),
                {name}));
        return;
    }
    QDialog::accept();
}

// The position is stored on every close, OK or Cancel, because both pass through done.
void FormAdd::done(int result)
{
    FormPosition::store(*this, m_settings, FormName);
    QDialog::done(result);
}

} // namespace kestrow
