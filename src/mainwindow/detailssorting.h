#pragma once

#include "core/bouquetid.h"
#include "mainwindow/historyrecords.h"
#include "views/detailssort.h"

#include <QList>
#include <QObject>
#include <QString>

class QUndoCommand;

namespace kestrow {

class Context;
class DetailsModel;
class EditHistory;

// The sorts of the details list. A click on a column heading or "Sort
// alphabetically" sorts the bouquet on show as an edit, in the order the
// list's sort gives its rows; a provider bouquet as the receiver scanned
// it, which the list shows sorted anyway, is only listed anew by "Sort
// alphabetically". Undoing or redoing a sort lists such a bouquet as it was
// listed before or after it. The history learns from here the order the
// list shows.
class DetailsSorting : public QObject
{
    Q_OBJECT

public:
    DetailsSorting(const Context &context, EditHistory &history, DetailsModel &model, QObject *parent = nullptr);

    // A click on a column heading: false when the list is empty or the user declined.
    bool sortByColumn(DetailsColumn column, bool confirmBeforeSort);
    // "Sort alphabetically": false without a bouquet on show.
    bool sortAgain();

private:
    // How the list listed the bouquet a sort sorted.
    struct Listing
    {
        BouquetId bouquet;
        DetailsSort sort;
    };

    void remember(int indexBefore, DetailsSort before);
    void historyMoved(int index);

    const Context &m_context;
    EditHistory &m_history;
    DetailsModel &m_model;
    HistoryRecords<Listing> m_records;
};

} // namespace kestrow
