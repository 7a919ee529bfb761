/*
 * Asks the file set for a free file name and number for a new user bouquet and returns true only
 * when one was made; on any other outcome it shows an error through the context's UI, with the
 * message chosen by the section and by the kind of failure, and returns false.
 */
#include "core/newuserbouquet.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/ui.h"

namespace kestrow {

bool newUserBouquet(const Context &context, const FileSet &set, Section section, BouquetNodeData &result,
    const QSet<qint32> &alsoTaken, const QSet<QString> &alsoTakenFiles)
{
    const FileSet::NewBouquet made = set.newUserBouquet(section, result, alsoTaken, alsoTakenFiles);
    if (made == FileSet::NewBouquet::Made)
        return true;
    // The provider section gets one message whatever the failure was.
    if (section == Section::Provider) {
        context.ui().error(
            context.msg(QStringLiteral("No new bouquet possible. Maximum number of 1000 bouquets is reached.")));
        return false;
    }
    // Any section other than Tv is named "radio" in the message. NoFileName gets the first message
    // and every other failure the second.
    const QString kind = section == Section::Tv ? QStringLiteral("tv") : QStringLiteral("radio");
    context.ui().error(made == FileSet::NewBouquet::NoFileName
            ? context.msg(QStringLiteral("Maximum number of 340.479 % user bouquets reached."), {kind})
            : context.msg(
                QStringLiteral("No new bouquet possible. Maximum number of 1001 % user bouquets is reached."), {kind}));
    return false;
}

} // namespace kestrow
