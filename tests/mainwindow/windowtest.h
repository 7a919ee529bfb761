#pragma once

#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/settings.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/windowactions.h"
#include "support/scriptedui.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kestrow::test {

// The window, shown and active, on a copy of the demo set in a directory of
// its own, answering through a script. Settings a test needs are set before
// this SetUp runs.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    // Closes the window without asking about unsaved changes.
    void TearDown() override;

    // The captions of the details list's rows.
    [[nodiscard]] QStringList details() const;
    // The first TV bouquet on show, through the tree as the user does it.
    void showFirstTvBouquet();
    // The details list focused with this row selected and current.
    void selectDetailsRow(int row);
    // The services list focused with these rows selected, the last one current.
    void selectServiceRows(const QList<int> &rows);
    [[nodiscard]] const WindowActions &actions() const;

    QTemporaryDir setDir;
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    std::unique_ptr<FormMain> window;
};

} // namespace kestrow::test
