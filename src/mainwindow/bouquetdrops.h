#pragma once

#include "core/entryid.h"
#include "core/servicetable.h"
#include "mainwindow/dragpayload.h"
#include "mainwindow/historyrecords.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

class QAbstractItemView;
class QDragMoveEvent;
class QDropEvent;
class QFrame;
class QTimer;
class QUndoCommand;

namespace kestrow {

class Context;
class EditHistory;
class MainLists;
class ServicesView;

// Drag and drop in the main window: services from the services list onto
// the details list or a bouquet of the tree, entries within the details list
// or onto another bouquet, bouquets within the tree. It lets the three lists
// start drags, decides where a drag may drop, shows where it would land,
// scrolls the details list and the tree when the pointer nears their edges,
// hands the drop to the drop commands and selects what the drop made.
// Undoing or redoing a drop gives the lists the selection they had before or
// after it.
class BouquetDrops : public QObject
{
    Q_OBJECT

public:
    BouquetDrops(MainLists &lists, const ServicesView &servicesView, const Context &context, EditHistory &history,
        QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the services list and the details list had selected, by id.
    struct ViewSelection
    {
        QList<ServiceId> services;
        std::optional<ServiceId> currentService;
        std::vector<EntryId> entries;
        std::optional<EntryId> currentEntry;
    };

    [[nodiscard]] bool detailsAccept(DragSource source) const;
    [[nodiscard]] bool treeAccepts(DragSource source, const QPoint &position) const;
    void dragMoved(QAbstractItemView *view, QDragMoveEvent *event);
    void dropOnDetails(DragSource source, const QPoint &position);
    void dropOnTree(DragSource source, const QPoint &position);
    void showIndicator(QAbstractItemView *view, const QPoint &position);
    void hideIndicators();
    void dragEnded();
    void scrollDetails();
    void scrollTree();

    [[nodiscard]] ViewSelection viewSelection() const;
    void select(const ViewSelection &selection);
    void selectEntries(const std::vector<EntryId> &entries, std::optional<EntryId> current);
    // Keeps the selections around the command a drop pushed, if it pushed one.
    void remember(int indexBefore, const ViewSelection &before);
    void historyMoved(int index);

    MainLists &m_lists;
    const ServicesView &m_servicesView;
    const Context &m_context;
    EditHistory &m_history;
    QFrame *m_detailsLine = nullptr;
    QFrame *m_treeMark = nullptr;
    QTimer *m_detailsScroll = nullptr;
    QTimer *m_treeScroll = nullptr;
    // The list a drag is over, where the drag came from and the pointer's
    // last place in the list (list coordinates).
    QAbstractItemView *m_dragOver = nullptr;
    DragSource m_dragSource = DragSource::Services;
    QPoint m_pointer;
    HistoryRecords<ViewSelection> m_records;
    // Set while a drop is carried out: its own push restores no selection.
    bool m_dropping = false;
};

} // namespace kestrow
