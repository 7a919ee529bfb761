/*
 * Handles the pool's slow path. It searches the other recent blocks; on a miss, it makes a new
 * block that overwrites the oldest slot in ring order.
 */
#include "core/entrytextpool.h"

namespace kestrow {

const QSharedDataPointer<EntryTexts> &EntryTextPool::lookUp(QByteArrayView descr, QByteArrayView keptText)
{
    for (size_t slot = 0; slot < Kept; ++slot) {
        // m_last is skipped because texts() has already tried it.
        if (slot != m_last && m_recent[slot] && holds(*m_recent[slot], descr, keptText)) {
            m_last = slot;
            return m_recent[slot];
        }
    }
    auto *made = new EntryTexts;
    made->descr = descr.toByteArray();
    made->keptText = keptText.toByteArray();
    m_last = m_next;
    m_recent[m_next] = made;
    // With Kept at 8 and m_next at 7, the block goes into slot 7 and m_next wraps to 0.
    m_next = (m_next + 1) % Kept;
    return m_recent[m_last];
}

} // namespace kestrow
