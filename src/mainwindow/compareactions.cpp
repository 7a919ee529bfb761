/*
 * Compares the loaded set's services with another services file, either one fetched from the
 * receiver or one the user picks on disk. Both paths end in compareWith. It reads the file into a
 * separate FileSet that uses the loaded set's TV and radio type lists, then opens FormCompareSet
 * on the result. The constructor ties the two menu items to the two public methods.
 */
#include "mainwindow/compareactions.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/settings.h"
#include "core/ui.h"
#include "dialogs/formcompareset.h"
#include "edit/edithistory.h"
#include "exchange/setcomparison.h"
#include "formats/servicesfile.h"
#include "mainwindow/mainactions.h"
#include "receiver/receivejob.h"

#include <QDir>
#include <QTemporaryDir>

namespace kestrow {

CompareActions::CompareActions(
    MainActions &actions, const Context &context, EditHistory &history, Settings &settings, QWidget &window)
    : QObject(&window)
    , m_context(context)
    , m_history(history)
    , m_settings(settings)
    , m_window(window)
{
    const WindowActions::Menu &menu = actions.items().menu;
    // Each comparison menu item runs the matching method on this object.
    actions.carryOut(menu.compareWithReceiver, this, &CompareActions::compareWithReceiver);
    actions.carryOut(menu.compareWithDisk, this, &CompareActions::compareWithDisk);
}

void CompareActions::compareWithReceiver()
{
    // A directory of its own for every comparison: nothing the user keeps is
    // written over, and it goes with everything in it at the end.
    QTemporaryDir received(QDir::temp().filePath(QStringLiteral("kestrow-compare-XXXXXX")));
    // If the temporary directory cannot be made, nothing is fetched and the user sees its path in
    // the error.
    if (!received.isValid()) {
        m_context.ui().error(m_context.msg(QStringLiteral("Unable to create directory %"), {received.path()}));
        return;
    }
    ReceiveJob job(m_settings.activeProfile(), m_context.messages(), received.path());
    // The largest file the job accepts comes from the settings.
    job.setMaxFileMiB(m_settings.intValue(SettingKey::MaxSetFileMiB));
    // Job messages go into the log, which is why the error text below points the user there.
    connect(&job, &TransferJob::message, this,
        [this](LogSeverity severity, const QString &text) { m_context.writeLog(severity, text); });
    // A failed run and a job that reports failure are treated alike; only a cancel gets the milder
    // message.
    if (!m_context.ui().run(job) || !job.result().ok) {
        if (job.result().cancelled)
            m_context.ui().information(m_context.msg(QStringLiteral("Cancelled; nothing was changed")));
        else
            m_context.ui().error(m_context.msg(QStringLiteral(
                "There were errors retrieving the files from the Dreambox.~Check the log for more information.")));
        // Nothing arrived that could be compared.
        return;
    }
    // The form runs modally inside this call, so `received` and the fetched file still exist until
    // the user closes it.
    compareWith(SetComparison::servicesFileOf(received.path()));
}

void CompareActions::compareWithDisk()
{
    // The dialog opens in the loaded set's directory; an empty path means the user cancelled, and
    // nothing happens.
    const QString path
        = m_context.ui().openFileName(m_context.msg(QStringLiteral("Select the services file to compare with")),
            m_history.set().info().directory, QStringLiteral("services (services lamedb)"));
    if (!path.isEmpty())
        compareWith(path);
}

void CompareActions::compareWith(const QString &servicesFile)
{
    FileSet &set = m_history.set();
    FileSet other;
    // The other set classifies services by the same TV and radio types, so both sides are compared
    // on equal terms.
    other.setTypeLists(set.info().tvTypes, set.info().radioTypes);
    const ReadResult read = ServicesFile::read(m_context, other, servicesFile);
    if (!read.usable()) {
        m_context.ui().error(m_context.msg(QStringLiteral("Error reading services file")));
        return;
    }
    // Faulty entries only warn: the rest of the file is still compared.
    if (read.faults != 0)
        m_context.ui().warning(m_context.msg(
            QStringLiteral("There were % service entries with errors found.~See the log for more information"),
            {QString::number(read.faults)}));
    // The path is shown with the platform's separators.
    FormCompareSet form(m_context, m_history, m_settings, other, QDir::toNativeSeparators(servicesFile), &m_window);
    // Applying is a step of the history, which marks the set changed.
    form.exec();
}

} // namespace kestrow
