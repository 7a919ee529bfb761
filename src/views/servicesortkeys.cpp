/*
 * Holds sort keys for every service of a set, one key list per field of a sort order, so that a
 * sort compares stored keys instead of rebuilding texts. build fills the keys in the set's service
 * order. set, equal, resize, move and remove then keep the keys in step as services change, move
 * or go, and their positions must match the service table. Names are kept case-folded in one
 * shared char16_t block, addressed by spans. Package and type text are kept as ranks into a sorted
 * list of distinct folded texts, and every other field as a plain number.
 */
#include "views/servicesortkeys.h"

#include "core/fileset.h"
#include "core/text.h"

#include <QHash>

#include <algorithm>
#include <cstring>

namespace kestrow {

namespace {

bool isTextField(ServiceField field)
{
    return field == ServiceField::CleanName;
}

bool isRankedField(ServiceField field)
{
    return field == ServiceField::Package || field == ServiceField::TypeTxt;
}

qint32 numberOf(const Service &s, ServiceField field)
{
    switch (field) {
    case ServiceField::SID: return s.sid;
    case ServiceField::Uniq: return s.dvbNamespace;
    case ServiceField::TSID: return s.tsid;
    case ServiceField::NID: return s.onid;
    case ServiceField::Type: return s.type;
    case ServiceField::Nr: return s.number.value_or(0);
    case ServiceField::Freq: return s.frequency;
    case ServiceField::Symb: return s.symbolRate;
    case ServiceField::Pol: return s.polarisation();
    case ServiceField::FEC: return s.fec();
    case ServiceField::Pos: return s.position;
    case ServiceField::VPID: return s.videoPid;
    case ServiceField::APID: return s.audioPid;
    case ServiceField::TPID: return s.teletextPid;
    case ServiceField::PPID: return s.pcrPid;
    case ServiceField::AC3PID: return s.ac3Pid;
    case ServiceField::Flags: return s.flags;
    case ServiceField::Lock: return s.lock;
    case ServiceField::Id: return s.id.value();
    // STC keys by the delivery character itself, so services group by delivery kind.
    case ServiceField::STC: return s.delivery;
    // Fields with no number here, the text fields among them, key as 0 for every service.
    default: return 0;
    }
}

// The folded text of a ranked field.
QString foldedText(const FileSet &set, const Service &s, ServiceField field)
{
    // Package bytes are read as UTF-8; the type text comes from the set for the service's type
    // number.
    return text::caseFolded(
        field == ServiceField::Package ? QString::fromUtf8(s.package()) : set.serviceTypeText(s.type));
}

bool foldedLess(const QString &a, const QString &b)
{
    // Folded texts compare by UTF-16 code units, so rank order is code-unit order of the folded
    // text, not a locale order.
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

std::u16string_view unitsOf(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<size_t>(text.size())};
}

// Appends the name folded as text::caseFolded folds it, without a string of
// its own. Nearly every name is ASCII: four units at a time are checked and
// folded in one 64-bit word (for units below 0x80 the sums stay in their lane).
void appendFolded(std::vector<char16_t> &block, const QString &name)
{
    // Multiplying by Lanes repeats a 16-bit value in each of the four lanes of a 64-bit word.
    constexpr quint64 Lanes = 0x0001000100010001ULL;
    const std::u16string_view units = unitsOf(name);
    const size_t size = units.size();
    const size_t words = size / 4;
    quint64 all = 0;
    // The first pass ORs all units together; a set bit at 0x80 or above in any lane means some
    // unit is not ASCII.
    for (size_t i = 0; i < words; ++i) {
        quint64 word;
        std::memcpy(&word, units.data() + i * 4, sizeof word);
        all |= word;
    }
    for (size_t i = words * 4; i < size; ++i)
        all |= units[i];
    if (all & (0xFF80 * Lanes)) {
        // Such a name takes Qt's general folding, whose length may differ from the name's.
        const QString folded = name.toCaseFolded();
        const std::u16string_view foldedUnits = unitsOf(folded);
        block.insert(block.end(), foldedUnits.begin(), foldedUnits.end());
        return;
    }
    const size_t start = block.size();
    block.resize(start + size);
    char16_t *const to = block.data() + start;
    for (size_t i = 0; i < words; ++i) {
        quint64 word;
        std::memcpy(&word, units.data() + i * 4, sizeof word);
        // Bit 7 of a lane is set for 'A'..'Z' only; moved to bit 5 it makes the lower case.
        const quint64 upper = (word + (0x80 - u'A') * Lanes) & ~(word + (0x80 - u'Z' - 1) * Lanes) & (0x80 * Lanes);
        // Example: for 'A' (0x41) the first sum is 0x41+0x3F=0x80 and the second is
        // 0x41+0x25=0x66, so bit 7 is set in the first and clear in the second; 0x80 >> 2 = 0x20,
        // and 0x41|0x20 = 0x61, 'a'. For '[' (0x5B) the second sum is 0x80, so the unit is left as
        // it is.
        word |= upper >> 2;
        std::memcpy(to + i * 4, &word, sizeof word);
    }
    for (size_t i = words * 4; i < size; ++i)
        to[i] = units[i] >= u'A' && units[i] <= u'Z' ? static_cast<char16_t>(units[i] + (u'a' - u'A')) : units[i];
}

// Whether the name folds to this text; most names are told without folding a copy.
bool foldsTo(const QString &name, std::u16string_view folded)
{
    const std::u16string_view units = unitsOf(name);
    for (size_t i = 0; i < units.size(); ++i) {
        // At the first non-ASCII unit, the whole name is folded and compared.
        if (units[i] >= 0x80)
            return unitsOf(text::caseFolded(name)) == folded;
        if (i >= folded.size())
            return false;
        const char16_t unit
            = units[i] >= u'A' && units[i] <= u'Z' ? static_cast<char16_t>(units[i] + (u'a' - u'A')) : units[i];
        if (unit != folded[i])
            return false;
    }
    // Equal prefixes match only when the lengths agree too, so "ab" does not fold to "abc".
    return units.size() == folded.size();
}

} // namespace

void ServiceSortKeys::FieldKeys::setName(size_t position, const QString &name)
{
    NameSpan &span = names[position];
    // The old span's units stay in the block but count as unused; the new text is appended at the
    // block's end.
    unused += span.size;
    span.start = static_cast<quint32>(folded.size());
    appendFolded(folded, name);
    span.size = static_cast<quint32>(folded.size() - span.start);
    // Example: with 100 units in the block and 51 unused, the block is repacked to 49 units and
    // unused drops back to 0.
    if (unused <= folded.size() / 2)
        return;
    // More left over than in use: the names move to a block of their own size.
    std::vector<char16_t> packed;
    packed.reserve(folded.size() - unused);
    for (NameSpan &each : names) {
        const auto from = folded.begin() + each.start;
        each.start = static_cast<quint32>(packed.size());
        packed.insert(packed.end(), from, from + each.size);
    }
    folded.swap(packed);
    unused = 0;
}

void ServiceSortKeys::build(const FileSet &set, const QList<ServiceField> &fields)
{
    m_set = &set;
    m_keys.clear();
    const ServiceTable &table = set.services();
    const auto count = static_cast<size_t>(table.size());
    for (const ServiceField field : fields) {
        FieldKeys keys;
        keys.field = field;
        // CleanName keys as a name, Package and TypeTxt as ranks, and every other field as a
        // number.
        keys.kind = isTextField(field) ? Kind::Name : isRankedField(field) ? Kind::Ranked : Kind::Number;
        if (keys.kind == Kind::Ranked) {
            // Most services share these texts: each distinct stored value is
            // folded once, and the services get the rank of its folded text.
            QHash<QByteArray, qint32> packages;
            QHash<qint32, qint32> types;
            std::vector<QString> folded;
            // indexOf gives a stored value its first-seen index, which equals folded.size() when
            // the value is new; the caller then pushes the folded text, so the indexes line up
            // with folded.
            const auto indexOf = [&folded](auto &hash, const auto &stored) {
                auto it = hash.constFind(stored);
                if (it == hash.constEnd())
                    it = hash.insert(stored, static_cast<qint32>(folded.size()));
                return it.value();
            };
            keys.numbers.reserve(count);
            for (const Service &service : table) {
                const qint32 index = field == ServiceField::Package ? indexOf(packages, service.package())
                                                                    : indexOf(types, service.type);
                if (index == static_cast<qint32>(folded.size()))
                    folded.push_back(foldedText(set, service, field));
                keys.numbers.push_back(index);
            }
            // Example: packages "Sky", "SKY" and "Arte" fold to "sky", "sky" and "arte"; distinct
            // becomes ["arte", "sky"] and the services get ranks 1, 1 and 0, so the two spellings
            // sort as equal.
            keys.distinct = folded;
            std::sort(keys.distinct.begin(), keys.distinct.end(), foldedLess);
            keys.distinct.erase(std::unique(keys.distinct.begin(), keys.distinct.end()), keys.distinct.end());
            std::vector<qint32> rank(folded.size());
            for (size_t i = 0; i < folded.size(); ++i) {
                rank[i] = static_cast<qint32>(
                    std::lower_bound(keys.distinct.begin(), keys.distinct.end(), folded[i], foldedLess)
                    - keys.distinct.begin());
            }
            // Each index into folded is replaced by the rank of its text, which is that text's
            // place in distinct.
            for (qint32 &number : keys.numbers)
                number = rank[static_cast<size_t>(number)];
        } else if (keys.kind == Kind::Name) {
            // Folding keeps the length of nearly every name: one block of the right size.
            size_t units = 0;
            for (const Service &service : table)
                units += static_cast<size_t>(service.name().size());
            keys.folded.reserve(units);
            keys.names.resize(count);
            for (size_t at = 0; at < count; ++at)
                keys.setName(at, table.at(static_cast<int>(at)).name());
        } else {
            keys.numbers.reserve(count);
            for (const Service &service : table)
                keys.numbers.push_back(numberOf(service, field));
        }
        m_keys.push_back(std::move(keys));
    }
}

void ServiceSortKeys::set(int position, const Service &service)
{
    const auto at = static_cast<size_t>(position);
    for (FieldKeys &keys : m_keys) {
        if (keys.kind == Kind::Name) {
            keys.setName(at, service.name());
        } else if (keys.kind == Kind::Ranked) {
            const QString folded = foldedText(*m_set, service, keys.field);
            const auto it = std::lower_bound(keys.distinct.begin(), keys.distinct.end(), folded, foldedLess);
            const auto rank = static_cast<qint32>(it - keys.distinct.begin());
            if (it == keys.distinct.end() || *it != folded) {
                // A text new to the set: the ranks above it make room.
                keys.distinct.insert(it, folded);
                // Example: adding "b" to ["a", "c", "d"] gives it rank 1; services ranked 1 and 2
                // move to 2 and 3, and rank 0 stays.
                for (qint32 &number : keys.numbers) {
                    if (number >= rank)
                        ++number;
                }
            }
            // A text no service uses any longer keeps its slot in distinct, which leaves the order
            // of the other ranks unchanged.
            keys.numbers[at] = rank;
        } else {
            keys.numbers[at] = numberOf(service, keys.field);
        }
    }
}

bool ServiceSortKeys::equal(int position, const Service &service) const
{
    const auto at = static_cast<size_t>(position);
    // Compares field by field and returns false at the first stored key that differs from the
    // service's current value.
    for (const FieldKeys &keys : m_keys) {
        if (keys.kind == Kind::Name) {
            if (!foldsTo(service.name(), keys.nameAt(at)))
                return false;
        } else if (keys.kind == Kind::Ranked) {
            const QString folded = foldedText(*m_set, service, keys.field);
            const auto it = std::lower_bound(keys.distinct.begin(), keys.distinct.end(), folded, foldedLess);
            // A ranked key matches only when the service's folded text is already in distinct and
            // the stored rank is its index there.
            if (it == keys.distinct.end() || *it != folded || keys.numbers[at] != it - keys.distinct.begin())
                return false;
        } else if (keys.numbers[at] != numberOf(service, keys.field)) {
            return false;
        }
    }
    return true;
}

void ServiceSortKeys::resize(size_t count)
{
    for (FieldKeys &keys : m_keys) {
        if (keys.kind == Kind::Name)
            keys.names.resize(count);
        else
            keys.numbers.resize(count);
    }
}

void ServiceSortKeys::move(const std::vector<int> &newPositionOf, size_t count)
{
    for (FieldKeys &keys : m_keys) {
        if (keys.kind == Kind::Name) {
            // newPositionOf maps each old position to its new one; a new position that no old one
            // maps to keeps a default key.
            std::vector<NameSpan> names(count);
            for (size_t old = 0; old < newPositionOf.size(); ++old)
                names[static_cast<size_t>(newPositionOf[old])] = keys.names[old];
            keys.names.swap(names);
        } else {
            std::vector<qint32> numbers(count);
            for (size_t old = 0; old < newPositionOf.size(); ++old)
                numbers[static_cast<size_t>(newPositionOf[old])] = keys.numbers[old];
            keys.numbers.swap(numbers);
        }
    }
}

void ServiceSortKeys::remove(const std::vector<int> &newPositionOf, size_t kept)
{
    for (FieldKeys &keys : m_keys) {
        // Copying in place from front to back reads each key before it is overwritten, as long as
        // no kept position moves later than it was; a negative target marks a service that went.
        for (size_t at = 0; at < newPositionOf.size(); ++at) {
            const int to = newPositionOf[at];
            if (keys.kind == Kind::Name) {
                // The name of a service that went is left over in the block.
                if (to < 0)
                    keys.unused += keys.names[at].size;
                else
                    keys.names[static_cast<size_t>(to)] = keys.names[at];
            } else if (to >= 0) {
                keys.numbers[static_cast<size_t>(to)] = keys.numbers[at];
            }
        }
    }
    // Cutting to kept drops the tail; the name block is repacked only by a later setName.
    resize(kept);
}

} // namespace kestrow
