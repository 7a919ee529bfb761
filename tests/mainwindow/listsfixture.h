#pragma once

#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/settings.h"
#include "edit/edithistory.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "support/smallbouquetset.h"
#include "views/servicesview.h"

#include <QList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class QTreeView;

namespace kestrow {
class BouquetTreeModel;
class DetailsModel;
class ServicesListView;
class ServicesModel;
} // namespace kestrow

namespace kestrow::test {

// The window's three lists over the small set, shown and active, with the
// window's actions following them and no window around them: the commands'
// classes are made on it as the window makes them. The TV bouquet is on show.
class ListsFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    // The list focused with these rows selected, the last one current.
    void select(QTreeView *list, const QList<int> &rows);
    [[nodiscard]] const WindowActions &items() const { return actions->items(); }

    SmallBouquetSet document;
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    EditHistory history {document.set};
    ServicesView servicesView {document.context, document.set};
    QWidget window;
    MainActions *actions = nullptr;
    ServicesModel *servicesModel = nullptr;
    DetailsModel *detailsModel = nullptr;
    BouquetTreeModel *treeModel = nullptr;
    std::unique_ptr<MainLists> lists;
};

} // namespace kestrow::test
