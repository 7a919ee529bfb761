#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/qsettingsbackend.h"
#include "core/settings.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/fulltextdelegate.h"
#include "mainwindow/mainlists.h"
#include "support/scriptedui.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

using namespace kestrow;

namespace {

// One run of the program: the window on a settings file, shown until closed.
struct ProgramRun
{
    explicit ProgramRun(const QString &iniFile)
        : backend(iniFile)
    {
        window = std::make_unique<FormMain>(settings, log, messages, &ui);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::processEvents();
    }

    ~ProgramRun()
    {
        window->close();
        window.reset();
        EXPECT_TRUE(backend.sync());
    }

    [[nodiscard]] std::array<int, 3> paneWidths() const { return {pane("PanelL"), pane("PanelRL"), pane("PanelRR")}; }

    [[nodiscard]] int pane(const char *name) const
    {
        return window->findChild<QWidget *>(QString::fromLatin1(name))->width();
    }

    QSettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    std::unique_ptr<FormMain> window;
};

[[nodiscard]] std::array<int, 3> storedWidths(const QString &iniFile)
{
    QSettingsBackend backend(iniFile);
    return {backend.value(QStringLiteral("PanelL.Width")).value_or(0).toInt(),
        backend.value(QStringLiteral("PanelRL.Width")).value_or(0).toInt(),
        backend.value(QStringLiteral("PanelRR.Width")).value_or(0).toInt()};
}

[[nodiscard]] QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

// Starting and closing the program never moves the panes: the first start
// shows and stores the default widths, every later one the stored widths,
// also after the user moved a splitter.
TEST(FormMainLayout, PanesKeepTheirWidthsOverStartsAndExits)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Kestrow.ini"));
    const std::array<int, 3> defaults {526, 188, 175};
    for (int start = 0; start < 6; ++start) {
        SCOPED_TRACE(start);
        {
            ProgramRun run(ini);
            EXPECT_EQ(run.paneWidths(), defaults);
            // The name column of the details list starts at its design width.
            EXPECT_EQ(run.window->lists().detailsList()->columnWidth(0), 95);
        }
        EXPECT_EQ(storedWidths(ini), defaults);
    }

    {
        ProgramRun run(ini);
        auto *outer = run.window->findChild<QSplitter *>(QStringLiteral("Splitter1"));
        const QList<int> sizes = outer->sizes();
        outer->setSizes({sizes.at(0) - 60, sizes.at(1) + 60});
        QApplication::processEvents();
        EXPECT_EQ(run.pane("PanelL"), 466);
    }
    const std::array<int, 3> moved = storedWidths(ini);
    EXPECT_EQ(moved.at(0), 466);
    for (int start = 0; start < 2; ++start) {
        ProgramRun run(ini);
        EXPECT_EQ(run.paneWidths(), moved);
    }
    EXPECT_EQ(storedWidths(ini), moved);
}

// The default geometry (top 200, 567 high) and stored ones that lie partly
// or wholly off the 1280 x 720 screen are fitted onto it, size included.
TEST(FormMainLayout, WindowIsFittedOntoTheScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 720));
    const struct
    {
        const char *name;
        int top, left, width, height; // 0: not stored
    } cases[] = {
        {"defaults", 0, 0, 0, 0},
        {"larger than the screen", 40, 30, 1600, 1000},
        {"beyond the bottom right", 690, 1200, 900, 500},
        {"off every screen", -3000, 5000, 800, 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Kestrow.ini"));
        if (c.width > 0) {
            QSettingsBackend stored(ini);
            stored.setValue(QStringLiteral("FormMain.Top"), c.top);
            stored.setValue(QStringLiteral("FormMain.Left"), c.left);
            stored.setValue(QStringLiteral("FormMain.Width"), c.width);
            stored.setValue(QStringLiteral("FormMain.Height"), c.height);
            ASSERT_TRUE(stored.sync());
        }
        ProgramRun run(ini);
        const QRect frame = run.window->frameGeometry();
        EXPECT_TRUE(screenArea().contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        QStatusBar *bar = run.window->statusBar();
        EXPECT_TRUE(screenArea().contains(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())));
        if (c.width == 0) {
            EXPECT_EQ(run.window->size(), QSize(907, 567));
            // Fitting follows the frame, never the user: a window moved partly
            // off the screen stays where it was put.
            run.window->move(900, 400);
            QApplication::processEvents();
            EXPECT_EQ(run.window->pos(), QPoint(900, 400));
        }
    }
}

// A maximised window widens the services and the entries, and in the
// entries list the names: Type and Satpos keep their widths, the tree keeps
// its width.
TEST(FormMainLayout, EntriesAndTheirNamesGrowWithTheWindow)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Kestrow.ini"));
    std::optional<ProgramRun> run(std::in_place, ini);
    const QTreeView *details = run->window->lists().detailsList();
    const std::array<int, 3> panes = run->paneWidths();
    const std::array<int, 3> columns {details->columnWidth(0), details->columnWidth(1), details->columnWidth(2)};

    run->window->showMaximized();
    QTRY_VERIFY(run->window->width() > 1200);
    const std::array<int, 3> wider = run->paneWidths();
    EXPECT_GT(wider.at(0), panes.at(0));
    EXPECT_GT(wider.at(1), panes.at(1) + 100);
    EXPECT_EQ(wider.at(2), panes.at(2));
    EXPECT_EQ(details->columnWidth(1), columns.at(1));
    EXPECT_EQ(details->columnWidth(2), columns.at(2));
    EXPECT_GT(details->columnWidth(0), columns.at(0) + 100);
    EXPECT_EQ(details->columnWidth(0) + columns.at(1) + columns.at(2), details->viewport()->width());

    // The names keep their own width for the next start.
    run.reset();
    EXPECT_EQ(QSettingsBackend(ini).value(QStringLiteral("lvDet.0.Width")).value_or(0).toInt(), columns.at(0));
}

// However narrow the window, the status-bar panels lie side by side.
TEST(FormMainLayout, StatusPanelsNeverOverlap)
{
    QTemporaryDir dir;
    ProgramRun run(dir.filePath(QStringLiteral("Kestrow.ini")));
    for (const int width : {1200, 907, 760, 600}) {
        SCOPED_TRACE(width);
        run.window->resize(width, 567);
        QApplication::processEvents();
        QStatusBar *bar = run.window->statusBar();
        QRect previous;
        for (int panel = 0; panel < 6; ++panel) {
            const QWidget *label = bar->findChild<QLabel *>(QStringLiteral("_sbPanel%1").arg(panel));
            ASSERT_TRUE(label->isVisible()) << panel;
            const QRect area = label->geometry();
            EXPECT_TRUE(bar->rect().contains(area)) << panel;
            if (panel > 0) {
                EXPECT_GE(area.left(), previous.right()) << panel;
            }
            previous = area;
        }
    }
}

// A cell cut at its column's width shows its whole text as its tip; one
// shown whole keeps the tip the list gives the row.
TEST(FormMainLayout, CutCellsShowTheirWholeTextAsTip)
{
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    FormMain window(settings, log, messages, &ui);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.openDirectory(QStringLiteral(KESTROW_DEMO_SET_DIR)));
    QApplication::processEvents();

    QTreeView *details = window.lists().detailsList();
    auto *delegate = qobject_cast<FullTextDelegate *>(details->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    int cut = -1;
    int whole = -1;
    for (int row = 0; row < window.lists().detailsModel()->rowCount(); ++row) {
        const QModelIndex index = window.lists().detailsModel()->index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(details->viewport());
        option.widget = details;
        option.font = details->font();
        option.fontMetrics = details->fontMetrics();
        option.rect = details->visualRect(index);
        (delegate->isCut(option, index) ? cut : whole) = row;
    }
    ASSERT_GE(cut, 0) << "no name of the demo bouquet is longer than the column";
    ASSERT_GE(whole, 0);

    const auto tipOf = [details](int row) {
        const QModelIndex index = details->model()->index(row, 0);
        const QPoint at = details->visualRect(index).center();
        QHelpEvent event(QEvent::ToolTip, at, details->viewport()->mapToGlobal(at));
        QApplication::sendEvent(details->viewport(), &event);
        const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        return text;
    };
    const QString name = details->model()->index(cut, 0).data().toString();
    EXPECT_TRUE(tipOf(cut).contains(name.toHtmlEscaped())) << tipOf(cut).toStdString();
    EXPECT_EQ(tipOf(whole), details->model()->index(whole, 0).data(Qt::ToolTipRole).toString());
    window.close();
}
