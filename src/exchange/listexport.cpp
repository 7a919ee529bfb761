/*
 * Writes the set's services or bouquet entries as semicolon lists with CRLF line ends, built whole
 * in memory and then saved in one go. The public entry points ask for a path through the shared
 * exportTo, which hands it to writeServices or writeBouquets; both end in writeFile, which logs,
 * saves and reports a failure. One ServiceCellWriter per list writes each service's twenty cells,
 * so a services line and a bouquets line carry the same cells. The heading comes from listcells
 * and is followed by one line per service or listed entry.
 */
#include "exchange/listexport.h"

#include "core/bytewriter.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/ui.h"
#include "exchange/listcells.h"
#include "exchange/servicecellwriter.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <numeric>

namespace kestrow {

namespace {

constexpr QByteArrayView LineEnd = "\r\n";

bool writeFile(const Context &context, const QString &path, const QByteArray &content)
{
    context.logMsg(LogSeverity::Info, QStringLiteral("Exporting services to %"), {QDir::toNativeSeparators(path)});
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was; the checks short-circuit, so nothing is written
    // when open fails and a short write is never committed.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    // The error names the path and the save file's own reason; false tells exportTo to show no
    // success message.
    context.ui().error(context.msg(QStringLiteral("The export file % could not be written.~~%"),
        {QDir::toNativeSeparators(path), file.errorString()}));
    return false;
}

QString chosenFile(const Context &context, const FileSet &set, const QString &name)
{
    // With no directory known for the set the bare name is proposed.
    const QString proposed = set.info().directory.isEmpty() ? name : QDir(set.info().directory).filePath(name);
    return context.ui().saveFileName(QString(), proposed, context.msg(QStringLiteral("Text files (*.txt)")));
}

bool exportTo(const Context &context, const FileSet &set, const QString &name,
    bool (*write)(const Context &, const FileSet &, const QString &))
{
    const QString path = chosenFile(context, set, name);
    // An empty path is a cancelled dialog: nothing is written and no message is shown.
    if (path.isEmpty() || !write(context, set, path))
        return false;
    context.ui().information(context.msg(QStringLiteral("Export file saved to %"), {QDir::toNativeSeparators(path)}));
    return true;
}

// The cells of an entry's service; an entry whose service the set lacks
// gives what the entry itself knows of it.
void appendEntryCells(ByteWriter &out, ServiceCellWriter &cells, const FileSet &set, const BouquetEntry &entry)
{
    // findId gives a negative row for an id the set does not hold.
    const int row = set.services().findId(entry.serviceId);
    if (row >= 0) {
        cells.append(out, set.services().at(row));
        return;
    }
    // Only the name and the key fields come from the entry; every other cell is a
    // default-constructed service's.
    Service service;
    service.setRawName(entry.name.toUtf8());
    service.sid = entry.sid;
    service.dvbNamespace = entry.dvbNamespace;
    service.tsid = entry.tsid;
    service.onid = entry.onid;
    service.type = entry.serviceType;
    cells.append(out, service);
}

QString sectionKind(Section section)
{
    switch (section) {
    case Section::Tv: return QStringLiteral("User Bouquets TV");
    case Section::Radio: return QStringLiteral("User Bouquets Radio");
    case Section::Provider: break;
    }
    // Provider, and any value past the switch, is written as "Bouquets", which the import reads
    // back as a provider bouquet because it matches neither user kind.
    return QStringLiteral("Bouquets");
}

} // namespace

bool ListExport::exportServices(const Context &context, const FileSet &set)
{
    return exportTo(context, set, QStringLiteral("Kestrow Export Services.txt"), &ListExport::writeServices);
}

bool ListExport::exportBouquets(const Context &context, const FileSet &set)
{
    return exportTo(context, set, QStringLiteral("Kestrow Export Bouquets.txt"), &ListExport::writeBouquets);
}

bool ListExport::writeServices(const Context &context, const FileSet &set, const QString &path)
{
    const ServiceTable &services = set.services();
    // By position, then name, then frequency.
    std::vector<int> rows(static_cast<size_t>(services.size()));
    std::iota(rows.begin(), rows.end(), 0);
    // The stable sort keeps table order for services equal in all three, so the same set always
    // gives the same list.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const Service &x = services.at(a);
        const Service &y = services.at(b);
        if (x.position != y.position)
            return x.position < y.position;
        // Names compare case-insensitively here, so "abc" and "ABC" fall back to frequency.
        if (const int byName = x.name().compare(y.name(), Qt::CaseInsensitive); byName != 0)
            return byName < 0;
        return x.frequency < y.frequency;
    });
    ByteWriter out;
    out += listcells::servicesHeading().toUtf8();
    out += LineEnd;
    ServiceCellWriter cells(set);
    for (const int row : rows) {
        cells.append(out, services.at(row));
        out += LineEnd;
    }
    return writeFile(context, path, out.take());
}

bool ListExport::writeBouquets(const Context &context, const FileSet &set, const QString &path)
{
    ByteWriter out;
    out += listcells::bouquetsHeading().toUtf8();
    out += LineEnd;
    ServiceCellWriter cells(set);
    // Sections are written TV, Radio, Provider, each skipped when the tree lacks it.
    for (const Section section : {Section::Tv, Section::Radio, Section::Provider}) {
        const BouquetSection *branch = set.tree().section(section);
        if (!branch)
            continue;
        for (const BouquetNode &node : branch->children) {
            const QList<BouquetEntry> entries = [&] {
                QList<BouquetEntry> listed;
                for (const BouquetEntry &entry : node.entries) {
                    // User bouquets list their services; markers and kept
                    // references take no line and no sequence number.
                    if (section == Section::Provider || entry.refersToService())
                        listed.append(entry);
                }
                // A scanned provider bouquet is listed by name, as it is shown.
                if (section == Section::Provider && node.data.number >= 0) {
                    // Stable, so entries with equal names keep their tree order; the sort works on
                    // the copy and the tree is untouched.
                    std::stable_sort(listed.begin(), listed.end(),
                        [](const BouquetEntry &a, const BouquetEntry &b) { return a.name < b.name; });
                }
                return listed;
            }();
            const QByteArray kind = sectionKind(section).toUtf8();
            // Only the caption can need quotes; the kind texts hold neither ";" nor a double
            // quote.
            const QByteArray caption = listcells::needsQuotes(node.caption.toUtf8())
                ? listcells::quoted(node.caption.toUtf8())
                : node.caption.toUtf8();
            // The sequence counts listed entries from 0, so two services with a marker between
            // them get 0 and 1.
            for (qsizetype sequence = 0; sequence < entries.size(); ++sequence) {
                // The bouquet's own number leads each line, and the import starts a new bouquet
                // where the number or kind changes.
                out.appendDecimal(node.data.number);
                out += ';';
                out.appendDecimal(sequence);
                out += ';';
                out += kind;
                out += ';';
                out += caption;
                out += ';';
                appendEntryCells(out, cells, set, entries.at(sequence));
                out += LineEnd;
            }
        }
    }
    return writeFile(context, path, out.take());
}

} // namespace kestrow
