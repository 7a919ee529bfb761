/*
 * Times a large generated set through the main window: opening it, sorting by each of the 21
 * services columns and filtering by type and package. It also times showing, sorting and leaving a
 * bouquet grown to as many as 10,000 entries. Each step restarts one QElapsedTimer and calls
 * processEvents, so queued view updates count in the time. The times are printed, not checked, and
 * only the open must succeed.
 */
#include "../../bench/generatedset.cpp"
#include "core/bouquetdetails.h"
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/settings.h"
#include "formats/filesetloader.h"
#include "mainwindow/formmain.h"
#include "mainwindow/servicesmodel.h"
#include "mainwindow/detailsmodel.h"
#include "support/scriptedui.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeView>
#include <gtest/gtest.h>
using namespace kestrow;
TEST(PerfTmp, Big)
{
    QTemporaryDir dir;
    bench::writeGeneratedSet(dir.path());
    MemorySettingsBackend backend; MemorySecretStore secrets; Settings settings{backend, secrets};
    // Set before openDirectory, so the loader sees it.
    settings.setValue(SettingKey::AcceptServicesVersion4, true);
    ProgramLog log; Messages messages; ScriptedUi ui;
    FormMain w(settings, log, messages, &ui);
    w.show();
    QElapsedTimer t; t.start();
    ASSERT_TRUE(w.openDirectory(dir.path()));
    QApplication::processEvents();
    printf("open %lld ms, services %d\n", t.elapsed(), w.fileSet().cdsSERV.size());
    for (int c = 0; c < 21; ++c) {
        t.restart();
        w.lvServColumnClick(c);
        QApplication::processEvents();
        printf("sort col %d: %lld ms\n", c, t.elapsed());
    }
    t.restart(); w.cbTVRadio()->setCurrentIndex(1); QApplication::processEvents(); printf("filter tv %lld ms rows %d\n", t.elapsed(), w.servicesModel()->rowCount());
    t.restart(); w.ePackage()->setText(QStringLiteral("sky")); QApplication::processEvents(); printf("filter pkg %lld ms rows %d\n", t.elapsed(), w.servicesModel()->rowCount());
    t.restart(); w.ePackage()->clear(); w.cbTVRadio()->setCurrentIndex(0); QApplication::processEvents(); printf("filter off %lld ms\n", t.elapsed());
    // a bouquet of 10,000 entries
    FileSet &set = w.fileSet();
    set.showBouquet('T', 1);
    int n = 0;
    // Every tenth service is taken until 10,000 entries or the end of the list, whichever comes
    // first: with 50,000 services this adds 5,000 entries.
    for (int r = 0; r < set.cdsSERV.size() && n < 10000; r += 10, ++n) {
        const Service &s = set.cdsSERV.at(r);
        // The entries carry SetNr 0, the bouquet shown at the next step, and SeqNr counts up from
        // 100000, one per entry.
        BouquetEntry e; e.SetNr = 0; e.SeqNr = 100000 + n; e.Name = s.servCleanName; e.SID = s.servSID; e.Uniq = s.servUniq; e.TSID = s.servTSID; e.NID = s.servNID; e.ServType = s.servType; e.AceNr = s.servAceNr;
        set.cdsFTV.append(e);
    }
    t.restart(); set.showBouquet('T', 0); QApplication::processEvents(); printf("show 10k bouquet %lld ms rows %d\n", t.elapsed(), w.detailsModel()->rowCount());
    // The sort result is cast away; only the time is printed.
    for (int c = 0; c < 3; ++c) { t.restart(); (void)BouquetDetails::lvDetColumnClick(set, c, false); QApplication::processEvents(); printf("det sort %d %lld ms\n", c, t.elapsed()); }
    t.restart(); set.showBouquet('T', 1); QApplication::processEvents(); printf("store 10k + show other %lld ms\n", t.elapsed());
    t.restart(); w.tvInsertClick(); QApplication::processEvents(); printf("insert %lld ms\n", t.elapsed());
    set.setState(FileSet::State::Loaded);
}
