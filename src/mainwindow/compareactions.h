#pragma once

#include <QObject>

class QWidget;

namespace kestrow {

class Context;
class EditHistory;
class FileSet;
class MainActions;
class Settings;

// The window's comparisons of the loaded services with another set's: the
// receiver's, fetched into a temporary directory of its own, or a services
// file on disk.
class CompareActions : public QObject
{
    Q_OBJECT

public:
    CompareActions(
        MainActions &actions, const Context &context, EditHistory &history, Settings &settings, QWidget &window);

    void compareWithReceiver();
    void compareWithDisk();

private:
    // Reads the services file into a set of its own and shows the differences.
    void compareWith(const QString &servicesFile);

    const Context &m_context;
    EditHistory &m_history;
    Settings &m_settings;
    QWidget &m_window;
};

} // namespace kestrow
