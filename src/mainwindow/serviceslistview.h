#pragma once

#include <QElapsedTimer>
#include <QTreeView>

namespace kestrow {

// The services list: a flat list of uniform rows. Typing in it finds the
// first service whose name begins with the typed text; the window decides
// how (the list's own search would read every row's text).
class ServicesListView : public QTreeView
{
    Q_OBJECT

public:
    explicit ServicesListView(QWidget *parent = nullptr);

    void keyboardSearch(const QString &search) override;

signals:
    void typedSearch(const QString &text);

private:
    QString m_typed;
    QElapsedTimer m_lastKey;
};

} // namespace kestrow
