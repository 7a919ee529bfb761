/*
 * Connects the export and import commands of the main menu to their handlers, each of which works
 * on the history's current set. The bouquet export first offers to save unsaved changes. The list
 * and SatcoDX imports, when no set is open, first have NewFileSet prepare one, and stop when that
 * fails. importList reads and parses the chosen file, rejects a list of the other kind or an
 * unreadable file with a message, and applies the list through the history with the busy state on.
 * The user bouquet and SatcoDX imports hand the rest of the work to their dialogs.
 */
#include "mainwindow/listactions.h"

#include "core/context.h"
#include "core/datafiles.h"
#include "core/settings.h"
#include "core/ui.h"
#include "dialogs/formimport.h"
#include "dialogs/formimportuserbouquets.h"
#include "edit/edithistory.h"
#include "exchange/listexport.h"
#include "exchange/satcodxexport.h"
#include "exchange/satcodxtranslationtable.h"
#include "formats/filesetsaver.h"
#include "formats/newfileset.h"
#include "mainwindow/mainactions.h"

#include <QDir>
#include <QFile>

namespace kestrow {

ListActions::ListActions(
    MainActions &actions, const Context &context, EditHistory &history, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_history(history)
    , m_settings(settings)
{
    const WindowActions::Menu &menu = actions.items().menu;
    actions.carryOut(menu.exportServices, this, &ListActions::exportServices);
    actions.carryOut(menu.exportBouquets, this, &ListActions::exportBouquets);
    // The two re-import commands share importList and are told apart only by the kind.
    actions.carryOut(menu.importExportedServices, this, [this] { importList(ListImport::Kind::Services); });
    actions.carryOut(menu.importExportedBouquets, this, [this] { importList(ListImport::Kind::Bouquets); });
    actions.carryOut(menu.exportSatcoDx, this, &ListActions::exportSatcoDx);
    actions.carryOut(menu.importUserBouquets, this, &ListActions::importUserBouquets);
    actions.carryOut(menu.importSatcoDx, this, &ListActions::importSatcoDx);
}

void ListActions::exportServices()
{
    (void)ListExport::exportServices(m_context, m_history.set());
}

void ListActions::exportBouquets()
{
    FileSet &set = m_history.set();
    if (set.hasUnsavedChanges()) {
        // Cancel stops the export; Yes saves first and stops if saving fails; No goes on to the
        // export without saving.
        const Ui::Answer answer = m_context.ui().confirmWithCancel(
            m_context.msg(QStringLiteral("You made changes that are not yet saved!~~Do you want to save them before "
                                         "making an export file?")));
        if (answer == Ui::Answer::Cancel)
            return;
        if (answer == Ui::Answer::Yes && !FileSetSaver::Save(m_context, set, m_settings))
            return;
    }
    (void)ListExport::exportBouquets(m_context, set);
}

void ListActions::importList(ListImport::Kind kind)
{
    const bool services = kind == ListImport::Kind::Services;
    FileSet &set = m_history.set();
    // With no set open the user must first pick or make a directory; the question differs only in
    // naming the file kind, and a false result from prepare ends the command.
    if (set.fileSetState() == FileSet::State::Off) {
        const QString question = services
            ? QStringLiteral("No file-set open and no directory selected.~~You must first select or create a "
                             "directory before you can import your exported services file and save.~Do you want to "
                             "select or create a directory now?")
            : QStringLiteral("No file-set open and no directory selected.~~You must first select or create a "
                             "directory before you can import your exported bouquets file and save.~Do you want to "
                             "select or create a directory now?");
        if (!NewFileSet::prepare(m_context, set, m_settings, m_context.msg(question)))
            return;
    }
    const QString path = m_context.ui().openFileName(
        m_context.msg(services ? QStringLiteral("Select the exported services file to import")
                               : QStringLiteral("Select the exported bouquets file to import")),
        QString(), m_context.msg(QStringLiteral("Text files (*.txt *.TXT);;Any file (*)")));
    // An empty path means no file was chosen.
    if (path.isEmpty())
        return;
    QFile file(path);
    const std::optional<ListImport> list
        = file.open(QIODevice::ReadOnly) ? ListImport::parse(file.readAll()) : std::nullopt;
    if (list && list->kind() != kind) {
        // A list of the other kind is no broken file: the user took the other command.
        m_context.ui().error(m_context.msg(services
                ? QStringLiteral("\"%\" is a bouquets list.~Re-import it with \"Re-import exported bouquet file\".")
                : QStringLiteral("\"%\" is a services list.~Re-import it with \"Re-import exported services file\"."),
            {QDir::toNativeSeparators(path)}));
        return;
    }
    // This runs only after the kind check, so the invalid-file text is never shown for a
    // well-formed list of the other kind.
    if (!list) {
        m_context.ui().error(ListImport::invalidFileText(m_context, kind));
        return;
    }
    // The busy state covers only the apply; the summary is shown after it is off.
    m_context.ui().setBusy(true);
    const ListImport::Counts counts = list->apply(m_context, m_history, QDir::toNativeSeparators(path));
    m_context.ui().setBusy(false);
    // The summary of the counts appears only when result messages are switched on in the settings.
    if (m_settings.boolValue(SettingKey::ShowResultMessages))
        m_context.ui().information(list->summary(m_context, counts));
}

void ListActions::exportSatcoDx()
{
    const FileSet &set = m_history.set();
    const QString name = QStringLiteral("Kestrow Export SatcoDX.txt");
    // The proposed file is placed in the set's directory, or is the bare name when the set has no
    // directory.
    const QString proposed = set.info().directory.isEmpty() ? name : QDir(set.info().directory).filePath(name);
    const QString path = m_context.ui().saveFileName(
        QString(), proposed, m_context.msg(QStringLiteral("SatcoDX files (*.txt *.sdx);;Any file (*)")));
    // An empty path means no file was chosen, and nothing is written.
    if (!path.isEmpty())
        (void)SatcoDXExport::exportTo(m_context, set, path);
}

void ListActions::importUserBouquets()
{
    const QString setting = QStringLiteral("User Bouquet Directory");
    FileSet &set = m_history.set();
    // The last directory used is remembered under its own setting; until it has been stored once,
    // the set's directory is proposed.
    QString directory
        = m_settings.contains(setting) ? m_settings.value(setting, QString()).toString() : set.info().directory;
    // A false answer ends the command and leaves the setting as it was; otherwise the directory as
    // selectDirectory left it is stored.
    if (!m_context.ui().selectDirectory(directory, false))
        return;
    m_settings.setValue(setting, directory);
    // The import is a step of the history, which marks the set changed.
    FormImportUserBouquets form(m_context, m_history, m_settings, directory, qobject_cast<QWidget *>(parent()));
    form.exec();
}

void ListActions::importSatcoDx()
{
    FileSet &set = m_history.set();
    if (set.fileSetState() == FileSet::State::Off) {
        // A new set would stay empty: every file would read as of an unknown satellite.
        if (DataFiles::locate(SatcoDXTranslationTable::FileName).isEmpty()) {
            m_context.ui().error(m_context.msg(QStringLiteral(
                "SatcoDX tranlation file \"SatcoDX TransTable.txt\" is missing from the directory where Kestrow is "
                "installed.~Without this file the SatcoDX import function wil not work.~~You can find this file in "
                "the installation package of Kestrow.")));
            return;
        }
        if (!NewFileSet::prepare(m_context, set, m_settings,
                m_context.msg(QStringLiteral(
                    "No file-set open and no directory selected.~~You must first select or create a directory before "
                    "you can import your SatcoDX files and save.~Do you want to select or create a directory now?"))))
            return;
    }
    FormImport form(m_context, m_settings, m_history, qobject_cast<QWidget *>(parent()));
    form.exec();
}

} // namespace kestrow
