/*
 * Reads a set directory into a fresh FileSet in a fixed order. The services database comes first,
 * from the services file or from lamedb5 when that is the only one. Then come parental control,
 * the bouquets index, the TV and then the radio bouquets with their linked files, and last the
 * satellites' positions. Progress runs from 0 to 9, and cancellation is checked after the
 * services, after the index and after the TV bouquets. A services file that cannot be used stops
 * the read before anything else is read.
 */
#include "formats/setreadjob.h"

#include "core/fileset.h"
#include "formats/bouquetsfile.h"
#include "formats/lamedb5file.h"
#include "formats/parentalcontrolfile.h"
#include "formats/readresult.h"
#include "formats/satellitesfile.h"
#include "formats/servicesfile.h"
#include "formats/setfiles.h"
#include "formats/userbouquets.h"

#include <QFile>

namespace kestrow {

// m_context is built on m_log, which is declared before it. The document takes the loaded set's
// type lists and the directory's links before any file is read.
SetReadJob::SetReadJob(const Context &context, const FileSet &loaded, SetDirectory files, int version)
    : m_files(std::move(files))
    , m_context(m_log, context.messages(), context.options())
    , m_document(std::make_unique<FileSet>())
{
    m_document->setTypeLists(loaded.info().tvTypes, loaded.info().radioTypes);
    m_document->setVersion(version);
    m_document->changeInfo([&](SetInfo &info) {
        info.directory = m_files.directory();
        info.links = m_files.links();
    });
}

SetReadJob::~SetReadJob() = default;

void SetReadJob::run()
{
    FileSet &set = *m_document;
    const Context &context = m_context;
    const SetDirectory &files = m_files;
    setRange(0, 9);
    setProgress(0);

    // A set with only `lamedb5` is read from it; one with both keeps both.
    const QString lamedb5 = QString::fromLatin1(Lamedb5File::FileName);
    // A version 2 set never uses lamedb5, even when the directory holds one.
    const bool hasLamedb5 = set.info().version != 2 && files.exists(lamedb5);
    ReadResult services;
    // lamedb5 is the source only when the services file is missing. It is then turned into
    // services-file text, read under its own path, and its line end is taken from its whole
    // content.
    if (files.exists(set.info().servicesFileName) || !hasLamedb5) {
        services = ServicesFile::read(context, set, files.path(set.info().servicesFileName));
    } else if (const auto data = files.read(lamedb5)) {
        services = ServicesFile::readData(context, set, Lamedb5File::toServicesFile(*data), files.path(lamedb5));
        set.changeInfo([&](SetInfo &info) { setfiles::noteLineEnd(info.lineEnds, lamedb5, *data); });
    } else {
        services
            = ReadResult::unusableBecause(context.msg(QStringLiteral("Unable to read file %"), {files.path(lamedb5)}));
    }
    set.changeInfo([&](SetInfo &info) { info.hasLamedb5 = hasLamedb5; });
    if (hasLamedb5 && !set.info().lineEnds.contains(lamedb5)) {
        // Written on every save from the services, so it is not read beside
        // lamedb; its first line tells its line end.
        QFile file(files.path(lamedb5));
        // At most 4096 bytes are read, since only the first line feed counts. A longer first line,
        // or a file that cannot be opened, leaves no entry.
        if (file.open(QIODevice::ReadOnly))
            set.changeInfo([&](SetInfo &info) { setfiles::noteLineEnd(info.lineEnds, lamedb5, file.readLine(4096)); });
    }
    // hasLamedb5 and its line end are kept even here; the read then stops with the error box text
    // and all fault counts at zero.
    if (!services.usable()) {
        m_unusable = services.unusable;
        return;
    }
    setProgress(2);
    if (cancelled())
        return;
    // Parental-control faults are added to the services count.
    services += ParentalControlFile::read(context, set, files);
    m_errors.services = services.faults;

    setProgress(3);
    set.addSection(Section::Provider);
    m_errors.bouquets = BouquetsFile::read(context, set, files).faults;
    setProgress(4);
    if (cancelled())
        return;
    set.addSection(Section::Tv, Section::Provider);
    m_errors.tv = UserBouquets::read(context, set, files, Section::Tv).faults;
    setProgress(6);
    if (cancelled())
        return;
    set.addSection(Section::Radio, Section::Provider);
    m_errors.radio = UserBouquets::read(context, set, files, Section::Radio).faults;
    UserBouquets::readLinkedFiles(context, set, files);
    setProgress(8);
    // Positions are read only when satellites.xml exists; whether it exists is kept for the
    // caller.
    m_hasSatellites = files.exists(QStringLiteral("satellites.xml"));
    if (m_hasSatellites)
        SatellitesFile::takePositions(set, files.path(QStringLiteral("satellites.xml")));
    setProgress(9);
}

} // namespace kestrow
