#pragma once

#include "core/entryid.h"
#include "core/entrykind.h"
#include "core/entrytexts.h"
#include "core/service.h"
#include "core/sharedfield.h"

#include <QByteArray>
#include <QString>

namespace kestrow {

// One entry of a provider or user bouquet. A set holds a hundred thousand of
// these, so the texts that are nearly always empty or the same for many
// entries live in one shared EntryTexts, reached through accessors.
struct BouquetEntry
{
    QString name;
    // Given by the document; nothing for an entry not taken in yet.
    EntryId id;
    qint32 sid = 0;
    qint32 dvbNamespace = 0;
    qint32 tsid = 0;
    qint32 onid = 0;
    qint32 serviceType = 0;
    ServiceId serviceId;
    EntryKind kind = EntryKind::Service;
    // The file gave the entry a description line without text; it is
    // written back so.
    bool emptyDescriptionLine = false;
    // An entry without a service whose reference the program cannot write
    // itself (an alternatives entry whose file is missing): keptText holds
    // the whole reference, written back as read.
    bool wholeReferenceKept = false;

    // A plain entry for a service of the set, named as the service.
    [[nodiscard]] static BouquetEntry forService(const Service &service)
    {
        BouquetEntry entry;
        entry.name = service.name();
        entry.sid = service.sid;
        entry.dvbNamespace = service.dvbNamespace;
        entry.tsid = service.tsid;
        entry.onid = service.onid;
        entry.serviceType = service.type;
        entry.serviceId = service.id;
        entry.kind = EntryKind::Service;
        return entry;
    }

    // The description as the file holds it (UTF-8 bytes); empty when none.
    [[nodiscard]] const QByteArray &description() const { return m_texts->descr; }
    // What of the reference is written back as read. Kept entries,
    // sub-bouquets (Stream, SubBouquet) and entries marked
    // wholeReferenceKept: the whole reference. Services, entries
    // without a service and markers: what follows the fields the writer puts
    // itself (the seventh field of a service reference, the third of a
    // marker): "0:0:0:" and any stream URL or name behind it. Empty for
    // entries the program made.
    [[nodiscard]] const QByteArray &keptText() const { return m_texts->keptText; }
    // Lines of an Enigma 2 bouquet file that stood between the entry before
    // this one and this one and that mean nothing to the program (comments,
    // "#SORT", blank lines …): written back before the entry, so they move
    // and go with it. Copies of the entry made in the program take none.
    [[nodiscard]] const QList<QByteArray> &linesBefore() const { return m_texts->linesBefore; }
    void setDescription(const QByteArray &value) { set(&EntryTexts::descr, value); }
    void setKeptText(const QByteArray &value) { set(&EntryTexts::keptText, value); }
    void setLinesBefore(const QList<QByteArray> &lines) { setSharedField(m_texts, &EntryTexts::linesBefore, lines); }
    // Takes a block other entries hold with the texts this one is to have.
    void shareTexts(const QSharedDataPointer<EntryTexts> &texts) { m_texts = texts; }

    // The name the entry goes by in its bouquet: a renamed service's own
    // name there (its description), otherwise the name read.
    [[nodiscard]] QString caption() const
    {
        return kind == EntryKind::RenamedService ? CleanServiceName(description()) : name;
    }

    [[nodiscard]] ServiceKey serviceKey() const { return {sid, dvbNamespace, tsid, onid, serviceType}; }
    // Entries that stand for a service of the set or name one.
    [[nodiscard]] bool refersToService() const
    {
        return kind == EntryKind::Service || kind == EntryKind::RenamedService || kind == EntryKind::MissingService;
    }

private:
    // Changing a text gives this entry a block of its own; the others that
    // held the old one keep it.
    void set(QByteArray EntryTexts::*field, const QByteArray &value) { setSharedField(m_texts, field, value); }

    QSharedDataPointer<EntryTexts> m_texts {EntryTexts::empty()};
};

static_assert(sizeof(BouquetEntry) <= 72, "a set holds a hundred thousand bouquet entries");

} // namespace kestrow
