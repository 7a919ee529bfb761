#pragma once

#include "core/bouquetid.h"
#include "core/serviceid.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

namespace kestrow {

class Context;
class EditHistory;

// Tells what each step of the edit history did to the set: the edit's name
// and how many services, bouquets and entries it added, changed, moved or
// removed. A command that rewrites many names or flags at once must never
// pass unnoticed, also when the result boxes are switched off. The counts
// are what the set reports while the history moves.
class EditReport : public QObject
{
    Q_OBJECT

public:
    EditReport(const Context &context, EditHistory &history, QObject *parent);

signals:
    // A step that changed services, bouquets or entries, in words.
    void reported(const QString &text);

private:
    void historyMoved(int index);
    void forget();
    [[nodiscard]] QString counts() const;

    const Context &m_context;
    EditHistory &m_history;
    int m_index = 0;
    QSet<ServiceId> m_servicesAdded;
    QSet<ServiceId> m_servicesChanged;
    QSet<ServiceId> m_servicesRemoved;
    int m_bouquetsAdded = 0;
    int m_bouquetsRemoved = 0;
    int m_entriesAdded = 0;
    int m_entriesRemoved = 0;
    int m_entriesMoved = 0;
    QHash<BouquetId, QSet<int>> m_entriesChanged;
};

} // namespace kestrow
