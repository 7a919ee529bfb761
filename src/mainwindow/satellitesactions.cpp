#include "mainwindow/satellitesactions.h"

#include "core/settings.h"
#include "edit/edithistory.h"
#include "formats/satellitesupdate.h"
#include "mainwindow/mainactions.h"

namespace kestrow {

SatellitesActions::SatellitesActions(
    MainActions &actions, const Context &context, EditHistory &history, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_history(history)
    , m_settings(settings)
{
    const WindowActions::Menu &menu = actions.items().menu;
    actions.carryOut(menu.updateSatellitesXml, this, [this] { update(false); });
    actions.carryOut(menu.clearSatellitesXml, this, [this] { update(true); });
}

void SatellitesActions::update(bool cleanUp)
{
    (void)SatellitesUpdate::run(m_context, m_history.set(), cleanUp, m_settings.boolValue(SettingKey::NewSatXmlBottom),
        m_settings.boolValue(SettingKey::ShowResultMessages));
}

} // namespace kestrow
