#pragma once

#include "exchange/listimport.h"

#include <QObject>

namespace kestrow {

class Context;
class EditHistory;
class MainActions;
class Settings;

// The window's commands for the lists a spreadsheet opens: exporting the
// services and the bouquets, and reading such lists back (into the loaded
// set, or into a new one begun for them); and the export of the services
// as a SatcoDX file, the import of SatcoDX files, and single user bouquet
// files taken from another set.
class ListActions : public QObject
{
    Q_OBJECT

public:
    ListActions(
        MainActions &actions, const Context &context, EditHistory &history, Settings &settings, QObject *parent);

    void exportServices();
    void exportBouquets();
    void importList(ListImport::Kind kind);
    void exportSatcoDx();
    // Asks for a directory and imports user bouquet files chosen from it.
    void importUserBouquets();
    void importSatcoDx();

private:
    const Context &m_context;
    EditHistory &m_history;
    Settings &m_settings;
};

} // namespace kestrow
