#include "formats/interruptedsave.h"

#include "core/fileset.h"
#include "core/ui.h"
#include "formats/filewriter.h"
#include "formats/savetransaction.h"

#include <QDir>

namespace kestrow {

bool InterruptedSave::resolve(FileSet &set, const QString &directory, FileWriter *writer)
{
    if (!SaveTransaction::hasJournal(directory))
        return true;
    FileWriter defaultWriter;
    FileWriter &files = writer ? *writer : defaultWriter;
    const QString shown = QDir::toNativeSeparators(directory);
    const auto journal = SaveTransaction::readJournal(directory);
    if (!journal) {
        const QString path = QDir::toNativeSeparators(QDir(directory).filePath(SaveJournal::fileName()));
        set.logMsg(
            'w', QStringLiteral("The journal % of an interrupted save cannot be read; it was left as it is"), {path});
        set.ui().warning(set.msg(QStringLiteral("The directory \"%\" holds the journal of an interrupted save (%), "
                                                "but it cannot be read.~~The set is opened as its files are now; "
                                                "compare them with their _bak and _org backups."),
            {shown, path}));
        return true;
    }

    QString error;
    bool done = false;
    QString outcome;
    if (SaveTransaction::everyFileInPlace(directory, *journal)) {
        // Only the clean-up was left: nothing to ask.
        done = SaveTransaction::finishInterrupted(directory, *journal, files, error);
        outcome = QStringLiteral("The interrupted save in % had put every file in place; it was completed");
    } else if (journal->mode == SaveJournal::Mode::Undo) {
        done = SaveTransaction::undoInterrupted(directory, *journal, files, error);
        outcome = QStringLiteral("The interrupted undo of a save in % was completed");
    } else {
        const Ui::Answer answer = set.ui().confirmWithCancel(set.msg(
            QStringLiteral("The last save in \"%\" was interrupted (the program or the computer stopped during it): "
                           "some files of the set are new, the others still old.~~Yes: finish that save, so that "
                           "every file is new.~No: go back to the set as it was before that save, from the "
                           "backups.~Cancel: leave the directory as it is and do not open it."),
            {shown}));
        if (answer == Ui::Answer::Cancel) {
            set.logMsg(
                'w', QStringLiteral("The interrupted save in % was left as it is; the set was not opened"), {shown});
            return false;
        }
        if (answer == Ui::Answer::Yes) {
            done = SaveTransaction::finishInterrupted(directory, *journal, files, error);
            outcome = QStringLiteral("The interrupted save in % was finished");
        } else {
            done = SaveTransaction::undoInterrupted(directory, *journal, files, error);
            outcome = QStringLiteral("The interrupted save in % was undone: the set is as it was before it");
        }
    }
    if (!done) {
        set.logMsg('e', QStringLiteral("The interrupted save in % could not be finished or undone: %"), {shown, error});
        set.ui().error(set.msg(
            QStringLiteral("The interrupted save in \"%\" could not be finished or undone:~%~~The set was not opened."),
            {shown, error}));
        return false;
    }
    set.logMsg('i', outcome, {shown});
    return true;
}

} // namespace kestrow
