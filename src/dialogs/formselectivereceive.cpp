/*
 * Builds a dialog with one check box for each entry of Parts, in the same order, and three
 * buttons. choose loads the boxes from the settings and returns the exec result as an Outcome. OK
 * writes the boxes back and accepts only when at least one is checked. All checks every box and
 * ends without storing, and Abort rejects. After exec, the caller reads the boxes through
 * isChecked.
 */
#include "dialogs/formselectivereceive.h"

#include "core/context.h"
#include "core/settings.h"
#include "core/ui.h"
#include "lang/formtexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormSelectiveReceive");

} // namespace

FormSelectiveReceive::FormSelectiveReceive(const Context &context, Settings &settings, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_settings(settings)
{
    setObjectName(FormName);
    setWindowTitle(msg(QStringLiteral("Select the files to receive from the Dreambox")));
    // Object names and texts in the order of Parts; box i belongs to Parts[i], so this table needs
    // at least as many rows as m_boxes has entries.
    const std::pair<const char *, QString> boxes[] = {
        {"cbServices", QStringLiteral("Services (including Parental Lock file)")},
        {"cbBouquets", QStringLiteral("Bouquets")},
        {"cbUserBouquetsTV", QStringLiteral("User Bouquets TV")},
        {"cbUserBouquetsRadio", QStringLiteral("User Bouquets Radio")},
        {"cbSatellitesXML", QStringLiteral("Satellites.xml / Terrestrial.xml / Cables.xml")},
    };
    auto *layout = new QVBoxLayout(this);
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        // Created without a parent; addWidget reparents each box to this dialog.
        m_boxes[i] = new QCheckBox(msg(boxes[i].second));
        m_boxes[i]->setObjectName(QString::fromLatin1(boxes[i].first));
        layout->addWidget(m_boxes[i]);
    }
    auto *ok = new QPushButton(msg(QStringLiteral("OK")));
    ok->setObjectName(QStringLiteral("bOK"));
    ok->setToolTip(msg(QStringLiteral("Only receive the selected files")));
    ok->setDefault(true);
    auto *all = new QPushButton(msg(QStringLiteral("All")));
    all->setObjectName(QStringLiteral("bAll"));
    all->setToolTip(msg(QStringLiteral("Don't change the selection on the left but just receive all files")));
    auto *abort = new QPushButton(msg(QStringLiteral("Abort")));
    abort->setObjectName(QStringLiteral("bAbort"));
    abort->setToolTip(msg(QStringLiteral("Completely abort this FTP action")));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(all);
    buttons->addWidget(abort);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &FormSelectiveReceive::confirm);
    // Every box is checked so that isChecked answers true for each part, while store is skipped
    // and the settings keep the earlier choice.
    connect(all, &QPushButton::clicked, this, [this] {
        for (QCheckBox *box : m_boxes)
            box->setChecked(true);
        done(All);
    });
    // Escape rejects, which is Abort.
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);
    FormTexts::translate(*this, m_context.messages());
}

QString FormSelectiveReceive::msg(const QString &text) const
{
    return m_context.msg(text, {}, FormName);
}

FormSelectiveReceive::Outcome FormSelectiveReceive::choose()
{
    for (size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(m_settings.boolValue(Parts[i]));
    // exec returns 1 for OK, 2 for All and 0 for Abort or Escape, the values of Outcome.
    return static_cast<Outcome>(exec());
}

bool FormSelectiveReceive::isChecked(SettingKey part) const
{
    // A part not in Parts gives false.
    const auto at = std::find(Parts.cbegin(), Parts.cend(), part);
    return at != Parts.cend() && m_boxes[static_cast<size_t>(at - Parts.cbegin())]->isChecked();
}

void FormSelectiveReceive::confirm()
{
    // Stored before the check, so an empty choice is saved even though the dialog then stays open.
    store();
    if (std::none_of(m_boxes.cbegin(), m_boxes.cend(), [](const QCheckBox *box) { return box->isChecked(); })) {
        m_context.ui().error(msg(QStringLiteral("No selection for the files to receive has been made.")));
        return;
    }
    accept();
}

void FormSelectiveReceive::store()
{
    for (size_t i = 0; i < m_boxes.size(); ++i)
        m_settings.setValue(Parts[i], m_boxes[i]->isChecked());
}

} // namespace kestrow
