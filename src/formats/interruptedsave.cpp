/*
 * Decides, when a directory is opened, what becomes of a save journal left in it. It checks for
 * the journal, takes the directory's lock, and checks again before reading and checking the
 * journal. A journal that cannot be read, or that names anything but plain files of the set, stays
 * in place with a warning, and the open goes on. Otherwise the save is completed without asking
 * when every file is already in place. An interrupted undo is completed or left as it is, and an
 * interrupted save is finished, undone or left, as the user answers. Leaving it, or failing to
 * finish or undo it, stops the open.
 */
#include "formats/interruptedsave.h"

#include "core/context.h"
#include "core/ui.h"
#include "formats/directorylock.h"
#include "formats/filewriter.h"
#include "formats/savetransaction.h"

#include <QDir>

namespace kestrow {

namespace {

// A journal the program does not act on stays where it is; until it is
// gone, no save goes into the directory.
void leaveAlone(const Context &context, const QString &directory, const QString &why)
{
    const QString shown = QDir::toNativeSeparators(directory);
    // The warning shows the journal's full path, so the user knows which file to remove.
    const QString path = QDir::toNativeSeparators(QDir(directory).filePath(SaveJournal::fileName()));
    context.logMsg(LogSeverity::Warning, QStringLiteral("The journal of an interrupted save in % was left as it is: %"),
        {shown, why});
    context.ui().warning(
        context.msg(QStringLiteral("The directory \"%\" holds the journal of an interrupted save (%), but %.~~"
                                   "The set is opened as its files are now; compare them with their _bak "
                                   "and _org backups, and remove the journal to save into this directory "
                                   "again."),
            {shown, path, why}));
}

} // namespace

bool InterruptedSave::resolve(const Context &context, const QString &directory, FileWriter *writer)
{
    // With no journal, no lock is taken and the open goes on at once.
    if (!SaveTransaction::hasJournal(directory))
        return true;
    const QString shown = QDir::toNativeSeparators(directory);
    // A save going on in another window or process has its journal there
    // too: the lock waits for it to end.
    DirectoryLock lock(directory);
    // When the lock cannot be had, the directory is not opened at all. That is safer than acting
    // on a journal another save may still be using.
    if (!lock.acquire()) {
        context.logMsg(
            LogSeverity::Error, QStringLiteral("The set in % was not opened: %"), {shown, lock.errorString()});
        context.ui().error(
            context.msg(QStringLiteral("The set in \"%\" was not opened:~%"), {shown, lock.errorString()}));
        return false;
    }
    // A second check under the lock: a save that held the lock may have ended and removed its
    // journal while this call waited.
    if (!SaveTransaction::hasJournal(directory))
        return true;
    FileWriter defaultWriter;
    // The default writer lives until the return, so it outlasts every use below.
    FileWriter &files = writer ? *writer : defaultWriter;
    const auto journal = SaveTransaction::readJournal(directory);
    // An unreadable journal does not stop the open; it only blocks later saves until it is
    // removed.
    if (!journal) {
        leaveAlone(context, directory, QStringLiteral("it cannot be read"));
        return true;
    }
    QString error;
    if (!SaveTransaction::checkJournal(directory, *journal, error)) {
        // Recovery acts on plain files of the directory only.
        leaveAlone(context, directory, QStringLiteral("it names what is no plain file of the set (%1)").arg(error));
        return true;
    }

    bool done = false;
    QString outcome;
    // When every file is already in place, only the clean-up remains, so finishing cannot lose a
    // file the user would want back.
    if (SaveTransaction::everyFileInPlace(directory, *journal)) {
        // Only the clean-up was left: nothing to ask.
        done = SaveTransaction::finishInterrupted(directory, *journal, files, error);
        outcome = QStringLiteral("The interrupted save in % had put every file in place; it was completed");
    } else if (journal->mode == SaveJournal::Mode::Undo) {
        // An undo offers no third choice: only Yes goes on. No, or any other answer, leaves the
        // directory untouched and refuses the open.
        if (context.ui().confirm(context.msg(
                QStringLiteral(
                    "The last save in \"%\" was interrupted, and so was going back from it: some files of the set are "
                    "as they were before that save, the others new.~~Yes: finish going back to the set as it was "
                    "before that save, from the backups.~No: leave the directory as it is and do not open it."),
                {shown}))
            != Ui::Answer::Yes) {
            context.logMsg(LogSeverity::Warning,
                QStringLiteral("The interrupted save in % was left as it is; the set was not opened"), {shown});
            return false;
        }
        done = SaveTransaction::undoInterrupted(directory, *journal, files, error);
        outcome = QStringLiteral("The interrupted undo of a save in % was completed");
    } else {
        const Ui::Answer answer = context.ui().confirmWithCancel(context.msg(
            QStringLiteral("The last save in \"%\" was interrupted (the program or the computer stopped during it): "
                           "some files of the set are new, the others still old.~~Yes: finish that save, so that "
                           "every file is new.~No: go back to the set as it was before that save, from the "
                           "backups.~Cancel: leave the directory as it is and do not open it."),
            {shown}));
        // Cancel leaves the journal and every file as they are, so the next open asks again.
        if (answer == Ui::Answer::Cancel) {
            context.logMsg(LogSeverity::Warning,
                QStringLiteral("The interrupted save in % was left as it is; the set was not opened"), {shown});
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
    // error holds the text set by whichever SaveTransaction call ran. The open stops because the
    // files may be half old and half new.
    if (!done) {
        context.logMsg(LogSeverity::Error,
            QStringLiteral("The interrupted save in % could not be finished or undone: %"), {shown, error});
        context.ui().error(context.msg(
            QStringLiteral("The interrupted save in \"%\" could not be finished or undone:~%~~The set was not opened."),
            {shown, error}));
        return false;
    }
    // outcome names the path taken, so the log tells whether the save was finished, undone or only
    // cleaned up.
    context.logMsg(LogSeverity::Info, outcome, {shown});
    return true;
}

} // namespace kestrow
