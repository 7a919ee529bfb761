#pragma once

#include "core/fileset.h"
#include "mainwindow/windowactions.h"

#include <QAction>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QKeySequence;
class QMenu;
class QMenuBar;
class QToolBar;
class QUndoStack;
class QWidget;

namespace kestrow {

class MainLists;

// Builds every menu item, toolbar button and popup item of the main window,
// each a QAction named as the window's component, and keeps them typed in
// WindowActions. Commands that the program does not offer yet stay
// disabled; the rest follow the state of the set, and the popup items the
// conditions their commands give, which their keys obey as well.
class MainActions : public QObject
{
    Q_OBJECT

public:
    explicit MainActions(const FileSet &set, QWidget *window);

    [[nodiscard]] const WindowActions &items() const { return m_items; }
    [[nodiscard]] const QList<QAction *> &actions() const { return m_all; }

    // Undo and Redo of the Edit menu and the toolbar, named after the edit
    // they take back or do again. Call before building the bars.
    void useHistory(QUndoStack &history);
    void buildMenuBar(QMenuBar *bar);
    // The logo widget stands between the file and the information buttons.
    void buildToolBar(QToolBar *bar, QWidget *logo);

    [[nodiscard]] QMenu *puServices() const { return m_puServices; }
    [[nodiscard]] QMenu *puDet() const { return m_puDet; }
    [[nodiscard]] QMenu *puTV() const { return m_puTV; }
    [[nodiscard]] QMenu *puLogo() const { return m_puLogo; }
    [[nodiscard]] QMenu *languageMenu() const { return m_language; }
    // The File menu's list of the sets opened last.
    [[nodiscard]] QMenu *recentSetsMenu() const { return m_recentSets; }

    // A caption as a menu or a button shows it: an "&" is the character, not
    // the mark of an access key.
    [[nodiscard]] static QString menuText(QString caption);

    // Marks a command as one the program carries out.
    void setAvailable(QAction *action);
    // Marks a command as carried out by `slot` for as long as `receiver` lives.
    template<typename Receiver, typename Slot>
    void carryOut(QAction *action, const Receiver *receiver, Slot slot)
    {
        setAvailable(action);
        connect(action, &QAction::triggered, receiver, std::move(slot));
    }
    // Marks a command as carried out by `slot`, enabled while `condition` holds.
    template<typename Receiver, typename Slot>
    void carryOut(QAction *action, const Receiver *receiver, Slot slot, std::function<bool()> condition)
    {
        carryOut(action, receiver, std::move(slot));
        enableWhen(action, std::move(condition));
    }
    [[nodiscard]] bool isAvailable(const QAction *action) const { return m_available.contains(action); }
    // Enables an action when the program carries it out and the condition holds.
    void enableIf(QAction *action, bool condition);
    // Whether the command can run is asked here once, for its popup item and
    // its key alike; the answer follows the selections and the set.
    void enableWhen(QAction *action, std::function<bool()> condition);
    // Asks every condition again.
    void updateStates();
    // The conditions are asked again when the lists' selections or rows
    // change, or the set's state or the bouquet on show.
    void follow(const MainLists &lists);
    // The keys of a command, working while the focus is in `view` (with
    // Qt::WidgetShortcut only while it is on the view itself, not on an
    // editor inside it).
    static void bindKeys(QAction *action, QWidget *view, const QList<QKeySequence> &keys,
        Qt::ShortcutContext context = Qt::WidgetWithChildrenShortcut);
    // The enabled state that follows the state of the set.
    void applyFileSetState(FileSet::State state);

private:
    QAction *make(
        const QString &objectName, const QString &caption, const QString &hint = {}, const QString &label = {});
    // An item of a popup menu; the label names its key in the menu's shortcut column.
    QAction *item(QMenu *menu, const QString &objectName, const QString &caption, const QString &label = {});
    QAction *submenu(QMenu *menu, const QString &objectName, const QString &title);
    QMenu *popup(const QString &objectName);

    const FileSet &m_set;
    QWidget *m_window = nullptr;
    WindowActions m_items;
    QList<QAction *> m_all;
    QSet<const QAction *> m_available;
    // The toolbar button or logo item of a menu item, which carries out its command.
    QHash<const QAction *, QAction *> m_twins;
    // The commands a loaded set switches on, and whether its state enables them now.
    QList<QAction *> m_setCommands;
    QHash<const QAction *, bool> m_stateEnabled;
    std::vector<std::pair<QAction *, std::function<bool()>>> m_conditions;
    QMenu *m_puServices = nullptr;
    QMenu *m_puDet = nullptr;
    QMenu *m_puTV = nullptr;
    QMenu *m_puLogo = nullptr;
    QMenu *m_language = nullptr;
    QMenu *m_recentSets = nullptr;
};

} // namespace kestrow
