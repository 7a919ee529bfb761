#include "formats/newfileset.h"

#include "core/context.h"
#include "core/fileset.h"

namespace kestrow {

void NewFileSet::prepare(const Context &context, FileSet &set, const QString &directory)
{
    set.clearSet();
    set.changeInfo([&](SetInfo &info) { info.directory = directory; });
    context.logMsg(LogSeverity::Info, QStringLiteral("Directory % selected"), {directory});
    set.addSection(Section::Provider);
    set.addSection(Section::Tv, Section::Provider);
    set.addSection(Section::Radio, Section::Provider);
    set.addBouquet(
        Section::Tv, BouquetNode {QStringLiteral("Favorites"), {QStringLiteral("userbouquet.ace00.tv"), 0, false}});
    set.addBouquet(Section::Radio,
        BouquetNode {QStringLiteral("Favorites"), {QStringLiteral("userbouquet.ace00.radio"), 0, false}});
    set.tablesRefilled();
    set.setState(FileSet::State::Loaded);
}

} // namespace kestrow
