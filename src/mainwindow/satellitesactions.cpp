/*
 * Registers the update, clean-up and edit commands for satellites.xml and runs them on the
 * history's current set. update passes two settings flags through to SatellitesUpdate. edit reads
 * the transponders from the set directory and warns about skipped definitions before showing the
 * editor modally.
 */
#include "mainwindow/satellitesactions.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/settings.h"
#include "core/ui.h"
#include "dialogs/formeditsatxml.h"
#include "edit/edithistory.h"
#include "formats/satellitesfile.h"
#include "formats/satellitesupdate.h"
#include "mainwindow/mainactions.h"

#include <QDir>
#include <QFileInfo>

namespace kestrow {

SatellitesActions::SatellitesActions(
    MainActions &actions, const Context &context, EditHistory &history, Settings &settings, QWidget *parent)
    : QObject(parent)
    , m_context(context)
    , m_history(history)
    , m_settings(settings)
    , m_window(parent)
{
    const WindowActions::Menu &menu = actions.items().menu;
    // Update and clean-up share one handler, told apart by the cleanUp flag.
    actions.carryOut(menu.updateSatellitesXml, this, [this] { update(false); });
    actions.carryOut(menu.clearSatellitesXml, this, [this] { update(true); });
    actions.carryOut(menu.editSatellitesXml, this, &SatellitesActions::edit);
}

void SatellitesActions::update(bool cleanUp)
{
    (void)SatellitesUpdate::run(m_context, m_history.set(), cleanUp, m_settings.boolValue(SettingKey::NewSatXmlBottom),
        m_settings.boolValue(SettingKey::ShowResultMessages));
}

void SatellitesActions::edit()
{
    FileSet &set = m_history.set();
    const QString path = QDir(set.info().directory).filePath(SatellitesFile::FileName);
    // The empty directory is tested as well, since a path built from an empty QDir is relative to
    // the working directory.
    if (set.info().directory.isEmpty() || !QFileInfo(path).isFile()) {
        m_context.ui().error(m_context.msg(QStringLiteral("File satellites.xml not found in current directory %"),
            {QDir::toNativeSeparators(set.info().directory)}));
        return;
    }
    QList<QByteArray> header;
    Table<SatelliteTransponder> transponders;
    // Only the count of faulty definitions is used here; the good ones land in transponders and
    // header.
    const int skipped = SatellitesFile::readTransponders(m_context, transponders, path, header).faults;
    if (skipped > 0) {
        // The editor still opens after this warning.
        m_context.ui().warning(m_context.msg(QStringLiteral("% invalid transponder definitions skipped. See the log "
                                                            "for more information.~This is not a severe error, you "
                                                            "can just continue."),
            {QString::number(skipped)}));
    }
    // The transponders are moved into the form. exec blocks until the dialog closes, and the form
    // is destroyed on return.
    FormEditSatXML form(m_context, m_settings, set, std::move(transponders), header, path, m_window);
    form.exec();
}

} // namespace kestrow
