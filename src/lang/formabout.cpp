/*
 * Builds the About dialog: the window icon, the program's name labels, the version, a thanks text,
 * a contact row and two buttons, then wires the buttons and the contact link. OK rejects the
 * dialog, and the check button ends it with CheckForNewVersion. The contact link's click is passed
 * on as contactClicked(). Fixed texts go through msg(), and translate() runs last. Translation
 * matches children by object name, so a child whose name starts with "_" keeps its text.
 */
#include "lang/formabout.h"

#include "core/context.h"
#include "lang/formtexts.h"
#include "lang/linklabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrow {

namespace {

// Both the dialog's object name and the form given to msg(); apply() takes only language lines
// whose form equals this name.
const QString FormName = QStringLiteral("FormAbout");

// A pointSize of 0 keeps the label's default size, while bold is always set, so false clears any
// inherited bold.
QLabel *plainLabel(const QString &text, QWidget *parent, int pointSize = 0, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    QFont font = label->font();
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

FormAbout::FormAbout(const Context &context, const QString &checkCaption, const QString &contactName, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(FormName);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(msg(QStringLiteral("About")));
    auto *layout = new QVBoxLayout(this);
    // SetFixedSize makes the dialog take its content's size hint and keeps the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("iPicture"));
    picture->setPixmap(QApplication::windowIcon().pixmap(QSize(64, 64)));
    picture->setAlignment(Qt::AlignHCenter);
    layout->addWidget(picture);
    layout->addWidget(plainLabel(QStringLiteral("Kestrow"), this, 20, true));
    layout->addWidget(plainLabel(QStringLiteral("Quixmoor"), this, 12));
    layout->addWidget(plainLabel(msg(QStringLiteral("by Varnell")), this));
    // The "_" name keeps the version out of translation.
    m_lVersion = plainLabel(QStringLiteral(KESTROW_VERSION), this, 0, true);
    m_lVersion->setObjectName(QStringLiteral("_lVersion"));
    layout->addWidget(m_lVersion);
    auto *thanks = plainLabel(msg(QStringLiteral("With thanks to everyone who sent in the settings of their receivers, "
                                                 "tested new versions and translated the program.")),
        this);
    thanks->setObjectName(QStringLiteral("lThanks"));
    thanks->setWordWrap(true);
    // Word wrap with a fixed 300 px width makes the long text break into lines instead of widening
    // the dialog.
    thanks->setFixedWidth(300);
    layout->addWidget(thanks);

    auto *contactRow = new QHBoxLayout;
    contactRow->addStretch();
    auto *contactMe = new QLabel(msg(QStringLiteral("Contact me at")), this);
    contactMe->setObjectName(QStringLiteral("lContactMe"));
    contactMe->setTextFormat(Qt::PlainText);
    contactRow->addWidget(contactMe);
    m_contact = new LinkLabel(contactName, this);
    m_contact->setObjectName(QStringLiteral("_Contact"));
    contactRow->addWidget(m_contact);
    contactRow->addStretch();
    layout->addLayout(contactRow);

    auto *buttons = new QHBoxLayout;
    m_bCheckNewVersion = new QPushButton(checkCaption, this);
    m_bCheckNewVersion->setObjectName(QStringLiteral("_bCheckNewVersion"));
    m_bCheckNewVersion->setToolTip(msg(QStringLiteral("Check online if a newer version is available")));
    // Without auto-default, Enter on a focused check button still goes to OK, the default button.
    m_bCheckNewVersion->setAutoDefault(false);
    buttons->addWidget(m_bCheckNewVersion);
    buttons->addStretch();
    m_bOK = new QPushButton(QStringLiteral("OK"), this);
    m_bOK->setObjectName(QStringLiteral("_bOK"));
    m_bOK->setToolTip(msg(QStringLiteral("Leave About info")));
    m_bOK->setDefault(true);
    buttons->addWidget(m_bOK);
    layout->addLayout(buttons);

    // Escape rejects the dialog, as OK does.
    connect(m_bOK, &QPushButton::clicked, this, &FormAbout::reject);
    // done(2) makes exec() return CheckForNewVersion, which is distinct from Rejected (0) and
    // Accepted (1).
    connect(m_bCheckNewVersion, &QPushButton::clicked, this, [this] { done(CheckForNewVersion); });
    connect(m_contact, &LinkLabel::clicked, this, &FormAbout::contactClicked);
    // Runs after every named child exists, so each one can be matched and translated.
    FormTexts::translate(*this, m_context.messages());
}

QString FormAbout::msg(const QString &text) const
{
    // No arguments are passed, and the form name serves as the message's context.
    return m_context.msg(text, {}, FormName);
}

} // namespace kestrow
