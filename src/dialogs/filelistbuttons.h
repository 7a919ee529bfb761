#pragma once

#include <QString>

#include <functional>

class QHBoxLayout;
class QPushButton;

namespace kestrow {

// The button row under a list of files to check and process: "Refresh the
// filelist", "Check All" and "Uncheck All" on the left, "Process" (the
// default button) and "Cancel" on the right. Enter presses "Process" from
// anywhere in the dialog, never the button last clicked.
struct FileListButtons
{
    QPushButton *refresh = nullptr;
    QPushButton *checkAll = nullptr;
    QPushButton *uncheckAll = nullptr;
    QPushButton *process = nullptr;
    QPushButton *cancel = nullptr;
    QHBoxLayout *row = nullptr;

    // The buttons with their captions as `translate` gives them.
    [[nodiscard]] static FileListButtons make(const std::function<QString(const QString &)> &translate);
};

} // namespace kestrow
