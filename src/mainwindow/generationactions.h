#pragma once

#include "core/servicetable.h"

#include <QObject>

class QWidget;

namespace kestrow {

class Context;
class EditHistory;
class FormAdd;
class MainActions;
class MainLists;
class ServicesView;
class Settings;

// The window's bouquet generation and numbering commands: the "Create
// Bouquet" submenu, marking the services no user bouquet holds and
// renumbering in the services popup, and prefixing the scanned provider
// bouquets in the tree popup. Each reads the selection and the list's order
// and filter, runs its command and shows what the command says comes next.
class GenerationActions : public QObject
{
    Q_OBJECT

public:
    // The dialog that asks for the bouquet belongs to the window.
    GenerationActions(MainActions &actions, MainLists &lists, const ServicesView &servicesView, const Context &context,
        EditHistory &history, Settings &settings, QWidget *window);

    void makeBouquetForSatellite();
    void makeBouquetPerSatellite();
    void makeBouquetForPackage();
    void makeBouquetPerPackage();
    void prefixProviderBouquets();
    void markServicesNotInBouquets();
    void clearNewFlags();
    void renumberServices();

    [[nodiscard]] FormAdd &formAdd() const { return *m_formAdd; }

private:
    // The one selected service, or 0 when none or several are selected.
    [[nodiscard]] ServiceId selectedService() const;
    // After a generation the first TV user bouquet is on show.
    void selectFirstTvBouquet();

    MainLists &m_lists;
    const ServicesView &m_servicesView;
    const Context &m_context;
    EditHistory &m_history;
    FormAdd *m_formAdd = nullptr;
};

} // namespace kestrow
