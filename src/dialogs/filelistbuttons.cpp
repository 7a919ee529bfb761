/*
 * Builds the five buttons of a file-list dialog and the row that lays them out, and returns plain
 * pointers to them. The buttons and the row have no parent until the caller installs the row in a
 * widget's layout.
 */
#include "dialogs/filelistbuttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kestrow {

FileListButtons FileListButtons::make(const std::function<QString(const QString &)> &translate)
{
    const auto button = [&translate](const char *name, const QString &caption) {
        auto *made = new QPushButton(translate(caption));
        made->setObjectName(QString::fromLatin1(name));
        // With auto-default off, focusing a button does not make it take Enter; only Process, made
        // the default below, does.
        made->setAutoDefault(false);
        return made;
    };
    FileListButtons buttons;
    buttons.refresh = button("bRefresh", QStringLiteral("Refresh the filelist"));
    buttons.checkAll = button("bCheckAll", QStringLiteral("Check All"));
    buttons.uncheckAll = button("bUncheckAll", QStringLiteral("Uncheck All"));
    buttons.process = button("bProcess", QStringLiteral("Process"));
    buttons.process->setDefault(true);
    buttons.cancel = button("bCancel", QStringLiteral("Cancel"));
    buttons.row = new QHBoxLayout;
    for (QPushButton *left : {buttons.refresh, buttons.checkAll, buttons.uncheckAll})
        buttons.row->addWidget(left);
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.process);
    buttons.row->addWidget(buttons.cancel);
    return buttons;
}

} // namespace kestrow
