#include "mainwindow/formftp.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/programlog.h"
#include "core/settings.h"
#include "core/ui.h"
#include "dialogs/formselectivereceive.h"
#include "mainwindow/formmain.h"
#include "receiver/receiverbackup.h"
#include "receiver/sendjob.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormFTP");

// A thin frame around a button that turns red to show the next step.
QFrame *outlined(QPushButton *button, const QString &objectName, int width)
{
    auto *frame = new QFrame;
    frame->setObjectName(objectName);
    frame->setProperty("outlineWidth", width);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(width, width, width, width);
    layout->addWidget(button);
    return frame;
}

void paintOutline(QFrame *frame, const QString &colour)
{
    frame->setProperty("outlineColour", colour);
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { border: %2px solid %3; }")
                             .arg(frame->objectName())
                             .arg(frame->property("outlineWidth").toInt())
                             .arg(colour));
}

bool holdsSetFile(const QString &directory)
{
    const QDir dir(directory);
    for (const char *name : {"lamedb", "services", "bouquets", "satellites.xml"}) {
        if (dir.exists(QString::fromLatin1(name)))
            return true;
    }
    return false;
}

} // namespace

FormFtp::FormFtp(FormMain &window, Settings &settings, QWidget *parent)
    : QDialog(parent)
    , m_window(window)
    , m_settings(settings)
{
    setObjectName(FormName);

    auto *configuration = new QGroupBox(msg(QStringLiteral("FTP Configuration")));
    auto *grid = new QGridLayout(configuration);
    m_eLDir = new QLineEdit;
    m_eLDir->setObjectName(QStringLiteral("eLDir"));
    m_eLDir->setReadOnly(true);
    m_eLDir->setToolTip(msg(
        QStringLiteral("Use the browse button to select and/or create a directory on your PC to store the file-set")));
    m_bBrowse = new QPushButton(msg(QStringLiteral("Browse")));
    m_bBrowse->setObjectName(QStringLiteral("bBrowse"));
    m_bBrowse->setToolTip(msg(QStringLiteral("Select and/or create a directory on your PC to store the file-set")));
    m_browseOutline = outlined(m_bBrowse, QStringLiteral("shBrowse"), 1);
    m_cbProfileName = new QComboBox;
    m_cbProfileName->setObjectName(QStringLiteral("cbProfileName"));
    m_cbProfileName->setToolTip(
        msg(QStringLiteral("Select the profile for the target Dreambox (profiles can be made on the options panel).")));
    m_eIPAddress = new QLineEdit;
    m_eIPAddress->setObjectName(QStringLiteral("eIPAddress"));
    m_eIPAddress->setReadOnly(true);
    grid->addWidget(new QLabel(msg(QStringLiteral("Local directory"))), 0, 0);
    grid->addWidget(m_eLDir, 0, 1);
    grid->addWidget(m_browseOutline, 0, 2);
    grid->addWidget(new QLabel(msg(QStringLiteral("Select IP Settings Set"))), 1, 0);
    grid->addWidget(m_cbProfileName, 1, 1);
    grid->addWidget(new QLabel(msg(QStringLiteral("IP Address"))), 2, 0);
    grid->addWidget(m_eIPAddress, 2, 1);

    auto *logGroup = new QGroupBox(msg(QStringLiteral("FTP Log")));
    auto *logLayout = new QVBoxLayout(logGroup);
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    logLayout->addWidget(m_memo);

    m_cbSelectiveReceive = new QCheckBox(msg(QStringLiteral("Select files to receive")));
    m_cbSelectiveReceive->setObjectName(QStringLiteral("cbSelectiveReceive"));
    m_selectiveReceive = new FormSelectiveReceive(window.context(), settings, this);
    m_cbCleanUpDreambox = new QCheckBox(msg(QStringLiteral("Remove unused bouquets from Dreambox")));
    m_cbCleanUpDreambox->setObjectName(QStringLiteral("cbCleanUpDreambox"));
    m_bReceive = new QPushButton(msg(QStringLiteral("Receive Files from Dreambox")));
    m_bReceive->setObjectName(QStringLiteral("bReceive"));
    m_bReceive->setToolTip(msg(QStringLiteral("Receive the complete file-set from the Dreambox")));
    m_receiveOutline = outlined(m_bReceive, QStringLiteral("shReceive"), 2);
    m_bSend = new QPushButton(msg(QStringLiteral("Send Files to Dreambox")));
    m_bSend->setObjectName(QStringLiteral("bSend"));
    m_bSend->setToolTip(msg(QStringLiteral("Send the complete file-set to the Dreambox")));
    m_sendOutline = outlined(m_bSend, QStringLiteral("shSend"), 2);
    m_bBack = new QPushButton(msg(QStringLiteral("Back")));
    m_bBack->setObjectName(QStringLiteral("bBack"));
    m_bBack->setToolTip(msg(QStringLiteral("Go back to the main panel")));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_receiveOutline);
    buttons->addWidget(m_sendOutline);
    buttons->addStretch();
    buttons->addWidget(m_bBack);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(configuration);
    layout->addWidget(logGroup, 1);
    layout->addWidget(m_cbSelectiveReceive);
    layout->addWidget(m_cbCleanUpDreambox);
    layout->addLayout(buttons);

    connect(m_bBrowse, &QPushButton::clicked, this, &FormFtp::browse);
    connect(m_cbProfileName, &QComboBox::activated, this, &FormFtp::chooseProfile);
    connect(m_bReceive, &QPushButton::clicked, this, &FormFtp::receive);
    connect(m_bSend, &QPushButton::clicked, this, &FormFtp::send);
    connect(m_bBack, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this,
        [this] { m_settings.setValue(SettingKey::CleanUpDreambox, m_cbCleanUpDreambox->isChecked()); });
}

const Context &FormFtp::context() const
{
    return m_window.context();
}

QString FormFtp::msg(const QString &text, const QStringList &values) const
{
    return context().msg(text, values, FormName);
}

void FormFtp::showDialog()
{
    prepare();
    exec();
}

void FormFtp::prepare()
{
    setWindowTitle(msg(QStringLiteral("FTP - Transfer Files")));
    m_cbProfileName->clear();
    const QString active = m_settings.activeProfile().name;
    for (const ConnectionProfile &profile : m_settings.profiles())
        m_cbProfileName->addItem(profile.name);
    m_cbProfileName->setCurrentIndex(m_cbProfileName->findText(active, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_cbCleanUpDreambox->setChecked(m_settings.boolValue(SettingKey::CleanUpDreambox));
    QString directory = m_window.fileSet().info().directory;
    if (directory.isEmpty())
        directory = m_settings.stringValue(SettingKey::LastUsedDirectory);
    m_eIPAddress->setText(m_settings.activeProfile().address);
    setLocalDirectory(directory);
    m_memo->clear();
    m_cbSelectiveReceive->setChecked(false);
    m_bBack->setEnabled(true);
}

void FormFtp::setLocalDirectory(const QString &directory)
{
    m_directory = directory;
    m_eLDir->setText(QDir::toNativeSeparators(directory));
    drawOutlines();
}

void FormFtp::drawOutlines()
{
    const QString face = palette().color(QPalette::Window).name();
    for (QFrame *frame : {m_receiveOutline, m_sendOutline})
        paintOutline(frame, face);
    paintOutline(m_browseOutline, QStringLiteral("black"));
    const QString red = QStringLiteral("red");
    QPushButton *next = nullptr;
    if (m_directory.isEmpty()) {
        paintOutline(m_browseOutline, red);
        next = m_bBrowse;
    } else if (QDir(m_directory).exists(m_window.fileSet().info().servicesFileName)) {
        paintOutline(m_sendOutline, red);
        next = m_bSend;
    } else {
        paintOutline(m_receiveOutline, red);
        next = m_bReceive;
    }
    for (QPushButton *button : {m_bBrowse, m_bReceive, m_bSend})
        button->setDefault(button == next);
}

void FormFtp::browse()
{
    QString directory = m_directory;
    if (context().ui().selectDirectory(directory, true))
        setLocalDirectory(directory);
}

void FormFtp::chooseProfile(int index)
{
    m_window.switchActiveProfile(m_cbProfileName->itemText(index));
    m_eIPAddress->setText(m_settings.activeProfile().address);
}

void FormFtp::addToPane(LogSeverity severity, const QString &text)
{
    m_memo->appendPlainText(text);
    context().writeLog(severity, text);
}

void FormFtp::say(LogSeverity severity, const QString &text, const QStringList &values)
{
    addToPane(severity, msg(text, values));
}

bool FormFtp::mayOverwrite(const QString &directory) const
{
    return !holdsSetFile(directory)
        || context().ui().confirm(
               msg(QStringLiteral("Directory \"%\" already contains one or more of the files you "
                                  "are going to download.~~Are you sure you want to overwrite them?"),
                   {QDir::toNativeSeparators(directory)}))
        == Ui::Answer::Yes;
}

void FormFtp::runTransfer(TransferJob &job)
{
    connect(&job, &TransferJob::message, this, &FormFtp::addToPane);
    static_cast<void>(context().ui().run(job));
    // The job's last texts are still on their way from its thread.
    QCoreApplication::sendPostedEvents(this);
}

bool FormFtp::receiveFileSet(const QString &directory, const ReceiveJob::Selection &selection)
{
    ReceiveJob job(m_settings.activeProfile(), context().messages(), directory);
    job.setSelection(selection);
    runTransfer(job);
    return job.result().ok;
}

void FormFtp::receive()
{
    if (m_directory.isEmpty()) {
        context().ui().error(msg(QStringLiteral(
            "You must select a local directory before you can transfer the files from the Dreambox to your PC.")));
        return;
    }
    if (!QFileInfo(m_directory).isDir()) {
        context().ui().error(
            msg(QStringLiteral("Directory \"%\" does not exist on your PC. Please first select a valid directory."),
                {QDir::toNativeSeparators(m_directory)}));
        return;
    }
    if (!mayOverwrite(m_directory))
        return;
    ReceiveJob::Selection selection;
    if (m_cbSelectiveReceive->isChecked()) {
        if (m_selectiveReceive->choose() == FormSelectiveReceive::Abort) {
            say(LogSeverity::Error, QStringLiteral("Aborting receive files on user request."));
            return;
        }
        const FormSelectiveReceive &chosen = *m_selectiveReceive;
        selection.services = chosen.isChecked(SettingKey::FtpReceiveServices);
        selection.bouquets = chosen.isChecked(SettingKey::FtpReceiveBouquets);
        selection.tvBouquets = chosen.isChecked(SettingKey::FtpReceiveUserBouquetsTv);
        selection.radioBouquets = chosen.isChecked(SettingKey::FtpReceiveUserBouquetsRadio);
        selection.satellites = chosen.isChecked(SettingKey::FtpReceiveSatellitesXml);
    }
    if (!m_window.mayReplaceSet())
        return;
    if (!receiveFileSet(m_directory, selection)) {
        const QString failed = msg(QStringLiteral(
            "There were errors retrieving the files from the Dreambox.~Check the log for more information."));
        context().writeLog(LogSeverity::Error, failed);
        context().ui().error(failed);
        return;
    }
    m_window.openReceivedSet(m_directory);
    accept();
    if (m_settings.boolValue(SettingKey::ShowResultMessages)) {
        const QString done = msg(QStringLiteral("Succesfully received the file-set from the Dreambox."));
        context().writeLog(LogSeverity::Info, done);
        context().ui().information(done);
    }
}

void FormFtp::quickReceive()
{
    const QString directory = m_settings.stringValue(SettingKey::LastUsedDirectory);
    if (directory.isEmpty()) {
        context().ui().error(
            msg(QStringLiteral("The Fast FTP Download function retrieves a file-set to the last used directory.~There "
                               "is no known last used directory so you have to choose normal FTP first.")));
        return;
    }
    if (!QFileInfo(directory).isDir()) {
        context().ui().error(msg(
            QStringLiteral(
                "Directory \"%\" does not exist on your PC. Please first select a valid directory on the FTP screen."),
            {QDir::toNativeSeparators(directory)}));
        return;
    }
    if (!mayOverwrite(directory) || !m_window.mayReplaceSet())
        return;
    if (receiveFileSet(directory))
        m_window.openReceivedSet(directory);
    else
        context().ui().error(msg(QStringLiteral(
            "There were errors retrieving the files from the Dreambox.~Check the log for more information.")));
}

void FormFtp::send()
{
    sendSet(m_directory, m_cbCleanUpDreambox->isChecked());
}

void FormFtp::quickSend()
{
    if (m_window.fileSet().services().isEmpty()) {
        context().ui().error(msg(QStringLiteral("There is no file-set loaded to upload to the Dreambox.")));
        return;
    }
    sendSet(m_window.fileSet().info().directory, m_settings.boolValue(SettingKey::CleanUpDreambox));
}

void FormFtp::sendSet(const QString &directory, bool removeUnused)
{
    if (m_window.fileSet().hasUnsavedChanges()) {
        const Ui::Answer answer = context().ui().confirmWithCancel(
            msg(QStringLiteral("There are changes made that are not yet saved!~You have to save them before they can "
                               "be transferred to the Dreambox!~~Save them now?")));
        if (answer == Ui::Answer::Cancel || (answer == Ui::Answer::Yes && !m_window.saveSet()))
            return;
    }
    if (directory.isEmpty()) {
        context().ui().error(msg(QStringLiteral(
            "You must select a local directory before you can transfer the files from your PC to the Dreambox.")));
        return;
    }
    if (!QFileInfo(directory).isDir()) {
        context().ui().error(
            msg(QStringLiteral("Directory \"%\" does not exist on your PC. Please first select a valid directory."),
                {QDir::toNativeSeparators(directory)}));
        return;
    }
    SendJob::Options options;
    options.directory = directory;
    options.removeUnused = removeUnused;
    options.backupBase = ReceiverBackup::defaultBase();
    SendJob job(m_settings.activeProfile(), context().messages(), options);
    runTransfer(job);
    if (!job.result().ok) {
        context().ui().error(msg(QStringLiteral(
            "There were errors tranferring the files to the Dreambox.~Check the log for more information.")));
        return;
    }
    paintOutline(m_sendOutline, palette().color(QPalette::Window).name());
    followUpSend();
}

void FormFtp::followUpSend()
{
    // Reload, reboot and the custom command need the receiver's Telnet and
    // web interface, which the program does not reach yet.
    const std::pair<SettingKey, QString> unavailable[] = {
        {SettingKey::QuickFtpReload, QStringLiteral("reload")},
        {SettingKey::QuickFtpReboot, QStringLiteral("reboot")},
        {SettingKey::QuickFtpCustomCommand, QStringLiteral("command")},
    };
    for (const auto &[key, name] : unavailable) {
        if (m_settings.boolValue(key)) {
            addToPane(LogSeverity::Warning,
                QStringLiteral("The set was sent; the follow-up \"%1\" is not available yet.").arg(name));
            return;
        }
    }
    context().ui().information(msg(QStringLiteral("Succesfully transferred the file-set to the dreambox %"),
        {msg(QStringLiteral(
            "but NO further reload or reboot command was issued (as is configured on the options panel)."))}));
}

} // namespace kestrow
