#pragma once

#include "core/entrytexts.h"

#include <QByteArrayView>

#include <array>
#include <cstddef>
#include <cstring>

namespace kestrow {

// Hands the entries of a load their texts so that a bouquet's thousands of
// entries share a handful of blocks instead of holding one each. Entries
// with the same texts come in runs (plain services between a few markers),
// so the block handed out last is tried first, then the few made last.
class EntryTextPool
{
public:
    // Called for every entry of a load, and nearly always answered by the
    // block handed out last: kept in the caller so that case costs no call.
    [[nodiscard]] Q_ALWAYS_INLINE const QSharedDataPointer<EntryTexts> &texts(
        QByteArrayView descr, QByteArrayView keptText)
    {
        if (descr.isEmpty() && keptText.isEmpty())
            return EntryTexts::empty();
        const QSharedDataPointer<EntryTexts> &last = m_recent[m_last];
        if (last && holds(*last, descr, keptText))
            return last;
        return lookUp(descr, keptText);
    }

private:
    static constexpr size_t Kept = 8;

    Q_ALWAYS_INLINE static bool same(const QByteArray &held, QByteArrayView text)
    {
        const auto size = static_cast<size_t>(text.size());
        if (static_cast<size_t>(held.size()) != size)
            return false;
        if (size >= 4 && size <= 8) {
            // The texts of nearly every entry ("0:0:0:"): two overlapping
            // loads each, where memcmp would be a call.
            return load4(held.constData()) == load4(text.data())
                && load4(held.constData() + size - 4) == load4(text.data() + size - 4);
        }
        return size == 0 || std::memcmp(held.constData(), text.data(), size) == 0;
    }
    Q_ALWAYS_INLINE static quint32 load4(const char *at)
    {
        quint32 value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    Q_ALWAYS_INLINE static bool holds(const EntryTexts &block, QByteArrayView descr, QByteArrayView keptText)
    {
        return same(block.descr, descr) && same(block.keptText, keptText);
    }
    const QSharedDataPointer<EntryTexts> &lookUp(QByteArrayView descr, QByteArrayView keptText);

    std::array<QSharedDataPointer<EntryTexts>, Kept> m_recent;
    // Where the next block made goes (over the oldest), and the block handed
    // out last.
    size_t m_next = 0;
    size_t m_last = 0;
};

} // namespace kestrow
