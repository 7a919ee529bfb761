/*
 * Builds the version-check dialog and keeps two settings in step with it: the days between
 * automatic checks and the release to skip. showVersion copies the check's result into the
 * widgets, keeps it in m_shown for skipVersion, and opens the dialog without blocking. The
 * download button accepts the dialog, while Back and the skip button reject it. The day count is
 * written at every change of the spin box, so it holds however the dialog ends, and done stores
 * the window position on any close.
 */
#include "dialogs/formnewversion.h"

#include "core/context.h"
#include "core/settings.h"
#include "dialogs/formposition.h"
#include "lang/formtexts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormNewVersion");

// Labels that show values from the check use plain text, so a version string or a date is never
// read as rich text.
QLabel *dataLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

FormNewVersion::FormNewVersion(const Context &context, Settings &settings, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_settings(settings)
{
    setObjectName(FormName);
    setWindowTitle(msg(QStringLiteral("Kestrow New version info")));
    resize(560, 480);
    auto *layout = new QVBoxLayout(this);

    // Caption labels get a fixed object name and a text passed through msg.
    const auto caption = [this](const QString &name, const QString &text) {
        auto *label = new QLabel(msg(text), this);
        label->setObjectName(name);
        return label;
    };
    auto *versions = new QGridLayout;
    // The heading spans both grid columns; the value column below is the one that stretches.
    versions->addWidget(caption(QStringLiteral("Label3"), QStringLiteral("Kestrow:")), 0, 0, 1, 2);
    versions->addWidget(caption(QStringLiteral("Label1"), QStringLiteral("Your current version:")), 1, 0);
    m_lCurVersion = dataLabel(QStringLiteral("_lCurVersion"), this);
    versions->addWidget(m_lCurVersion, 1, 1);
    versions->addWidget(caption(QStringLiteral("Label2"), QStringLiteral("Version available online:")), 2, 0);
    m_lNewVersion = dataLabel(QStringLiteral("_lNewVersion"), this);
    versions->addWidget(m_lNewVersion, 2, 1);
    versions->setColumnStretch(1, 1);
    layout->addLayout(versions);

    auto *changes = new QGroupBox(msg(QStringLiteral("Changes in new version")), this);
    changes->setObjectName(QStringLiteral("GroupBox1"));
    auto *changesLayout = new QVBoxLayout(changes);
    m_memo = new QPlainTextEdit(changes);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    changesLayout->addWidget(m_memo);
    layout->addWidget(changes, 1);

    auto *options = new QGroupBox(msg(QStringLiteral("Options for auto-check at Kestrow start-up")), this);
    options->setObjectName(QStringLiteral("GroupBox2"));
    auto *optionsLayout = new QVBoxLayout(options);
    auto *daysRow = new QHBoxLayout;
    auto *daysCaption = new QLabel(msg(QStringLiteral("Number of days between automatic checks")), options);
    daysCaption->setObjectName(QStringLiteral("Label4"));
    m_days = new QSpinBox(options);
    m_days->setObjectName(QStringLiteral("_SpinEdit1"));
    // The same range as the days box on the options dialog's General page.
    m_days->setRange(0, 31);
    daysCaption->setBuddy(m_days);
    daysRow->addWidget(daysCaption);
    daysRow->addWidget(m_days);
    daysRow->addStretch();
    optionsLayout->addLayout(daysRow);
    m_lSkipVersionNr = dataLabel(QStringLiteral("_lSkipVersionNr"), options);
    m_lLastCheck = dataLabel(QStringLiteral("_lLastCheck"), options);
    optionsLayout->addWidget(m_lSkipVersionNr);
    optionsLayout->addWidget(m_lLastCheck);
    m_bSkipVersion = new QPushButton(
        msg(QStringLiteral(
            "Skip this version in the auto-check at startup, but warn me when a next version is available")),
        options);
    m_bSkipVersion->setObjectName(QStringLiteral("bSkipVersion"));
    m_bReset = new QPushButton(msg(QStringLiteral("Reset the skip option")), options);
    m_bReset->setObjectName(QStringLiteral("bReset"));
    optionsLayout->addWidget(m_bSkipVersion);
    optionsLayout->addWidget(m_bReset);
    layout->addWidget(options);

    auto *buttons = new QHBoxLayout;
    auto *bGotoDL = new QPushButton(msg(QStringLiteral("Go to the download page")), this);
    bGotoDL->setObjectName(QStringLiteral("bGotoDL"));
    bGotoDL->setDefault(true);
    auto *bBack = new QPushButton(msg(QStringLiteral("Back")), this);
    bBack->setObjectName(QStringLiteral("bBack"));
    // Back does not take Enter, so Enter goes to the download button.
    bBack->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(bGotoDL);
    buttons->addWidget(bBack);
    layout->addLayout(buttons);

    connect(bGotoDL, &QPushButton::clicked, this, &FormNewVersion::accept);
    // Escape rejects, as Back does.
    connect(bBack, &QPushButton::clicked, this, &FormNewVersion::reject);
    connect(m_bSkipVersion, &QPushButton::clicked, this, &FormNewVersion::skipVersion);
    connect(m_bReset, &QPushButton::clicked, this, &FormNewVersion::resetSkip);
    // Every change is stored at once; showVersion blocks this signal while it loads the stored
    // value, so opening the dialog does not write the value back.
    connect(m_days, &QSpinBox::valueChanged, this,
        [this](int days) { m_settings.setValue(SettingKey::AutoCheckDays, days); });
    FormTexts::translate(*this, m_context.messages());
}

QString FormNewVersion::msg(const QString &text, const QStringList &values) const
{
    return m_context.msg(text, values, FormName);
}

void FormNewVersion::showVersion(const Shown &shown)
{
    // Kept so that skipVersion knows which release to skip.
    m_shown = shown;
    m_lCurVersion->setText(shown.currentVersion);
    m_lNewVersion->setText(shown.onlineVersion);
    // With no newer release the notes are replaced by a fixed message, and the skip button is
    // disabled.
    m_memo->setPlainText(shown.newer ? shown.notes.join(QLatin1Char('\n'))
                                     : msg(QStringLiteral("You are already running the latest version of Kestrow.")));
    m_bSkipVersion->setEnabled(shown.newer);
    m_lLastCheck->setText(shown.lastCheck);
    showSkipped();
    {
        // Blocked so that loading the stored value does not trigger the write connected to
        // valueChanged.
        const QSignalBlocker quiet(m_days);
        m_days->setValue(m_settings.intValue(SettingKey::AutoCheckDays));
    }
    FormPosition::restore(*this, m_settings, FormName);
    // open() returns at once; the caller learns the outcome from the accepted or rejected signal.
    open();
}

void FormNewVersion::showSkipped()
{
    // A stored number of 0 means that no release is skipped; resetSkip writes exactly that.
    const bool skipping = m_settings.intValue(SettingKey::SkipNewVersion) != 0;
    m_lSkipVersionNr->setText(skipping ? msg(QStringLiteral("Messages about new version % are skipped"),
                                  {m_settings.stringValue(SettingKey::SkipNewVersionString)})
                                       : QString());
    // Reset is enabled only while some release is skipped.
    m_bReset->setEnabled(skipping);
}

void FormNewVersion::skipVersion()
{
    // Both the number and the display string of the online release are stored; the label shows the
    // string later.
    m_settings.setValue(SettingKey::SkipNewVersion, m_shown.onlineNumber);
    m_settings.setValue(SettingKey::SkipNewVersionString, m_shown.onlineVersion);
    // Closes as Back does, so the caller does not open the download page.
    reject();
}

void FormNewVersion::resetSkip()
{
    m_settings.setValue(SettingKey::SkipNewVersion, 0);
    m_settings.setValue(SettingKey::SkipNewVersionString, QString());
    // Refreshes the label and the Reset button to the now empty skip.
    showSkipped();
}

void FormNewVersion::done(int result)
{
    FormPosition::store(*this, m_settings, FormName);
    QDialog::done(result);
}

} // namespace kestrow
