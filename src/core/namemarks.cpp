/*
 * Records where two-byte marks stand in a name's raw bytes, as positions in the name without them,
 * packed into one 64-bit word, and writes the raw bytes back from that clean name. ofCleaned()
 * reads ASCII names quickly and hands any other name to of(), which checks its result by
 * rebuilding the bytes; walk() drives both paths of appendBytes().
 */
#include "core/namemarks.h"

#include "core/bytewriter.h"
#include "core/text.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cstring>

namespace kestrow {

namespace {

// A mark is this lead byte followed by one of the two mark bytes.
constexpr char MarkLead = '\xC2';
constexpr char OpeningMark = '\x86';
constexpr char ClosingMarkByte = '\x87';

bool isMark(QByteArrayView bytes, qsizetype at)
{
    return bytes[at] == MarkLead && at + 1 < bytes.size()
        && (bytes[at + 1] == OpeningMark || bytes[at + 1] == ClosingMarkByte);
}

} // namespace

void NameMarks::add(int index, qsizetype position, char mark)
{
    // Position plus one keeps each used slot nonzero, so an empty slot reads as zero; the closing
    // flag shares the slot.
    const quint64 slot = static_cast<quint64>(position + 1) | (mark == ClosingMarkByte ? ClosingMark : 0);
    m_slots |= slot << (SlotBits * index);
}

int NameMarks::count() const
{
    // Slots fill from the bottom up, so the highest set bit lies in the last used slot; rounding
    // its bit count up to whole slots gives the number of marks.
    return m_slots == 0 ? 0 : (64 - std::countl_zero(m_slots) + SlotBits - 1) / SlotBits;
}

std::optional<NameMarks> NameMarks::ofCleaned(QByteArrayView bytes, QStringView cleanName)
{
    // Nearly every name is ASCII with a few marks: the display name is then
    // the bytes without them, and only the marks are looked for, skipping
    // eight ASCII bytes at a time.
    NameMarks marks;
    int found = 0;
    for (qsizetype at = 0; at < bytes.size();) {
        if (bytes.size() - at >= 8) {
            quint64 word;
            std::memcpy(&word, bytes.data() + at, sizeof word);
            const quint64 high = word & text::HighBits;
            if (!high) {
                at += 8;
                continue;
            }
            // Jumps to the first byte with its high bit set.
            at += std::countr_zero(high) / 8;
        } else if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        if (!isMark(bytes, at))
            return of(bytes, cleanName);
        // Each earlier mark took two bytes that the clean ASCII name lacks: marks at bytes 2 and 5
        // give positions 2 and 3.
        const qsizetype position = at - 2 * found;
        if (found == Slots || position > MaxPosition)
            return std::nullopt;
        marks.add(found++, position, bytes[at + 1]);
        at += 2;
    }
    return marks;
}

std::optional<NameMarks> NameMarks::of(QByteArrayView bytes, QStringView cleanName)
{
    // The marks stand where the decoded pieces between them end, and the
    // bytes they give are compared whole.
    NameMarks marks;
    int found = 0;
    qsizetype units = 0;
    qsizetype piece = 0;
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        if (!isMark(bytes, at))
            continue;
        // Positions count the UTF-16 units of the decoded text, not bytes.
        units += QString::fromUtf8(bytes.sliced(piece, at - piece)).size();
        if (found == Slots || units > MaxPosition || units > cleanName.size())
            return std::nullopt;
        marks.add(found++, units, bytes[at + 1]);
        // Skips the mark's second byte; the next piece starts after it.
        piece = ++at + 1;
    }
    // Rebuilding and comparing rejects a clean name that the bytes without their marks do not
    // give.
    if (marks.bytes(cleanName) != bytes)
        return std::nullopt;
    return marks;
}

qsizetype NameMarks::byteSize(QStringView cleanName) const
{
    return text::utf8Size(cleanName) + 2 * count();
}

template<typename Piece, typename Mark>
void NameMarks::walk(QStringView cleanName, Piece piece, Mark mark) const
{
    qsizetype done = 0;
    for (quint64 rest = m_slots; rest != 0; rest >>= SlotBits) {
        const quint64 slot = rest & SlotMask;
        // Clamped so that the slice never runs past the end of the name.
        const qsizetype position = std::min(static_cast<qsizetype>(slot & ~ClosingMark) - 1, cleanName.size());
        piece(cleanName.sliced(done, position - done));
        mark((slot & ClosingMark) ? ClosingMarkByte : OpeningMark);
        done = position;
    }
    piece(cleanName.sliced(done));
}

void NameMarks::appendBytes(ByteWriter &out, QStringView cleanName) const
{
    if (!text::isAscii(cleanName)) {
        walk(
            cleanName, [&out](QStringView piece) { out.appendUtf8(piece); },
            [&out](char mark) {
                out += MarkLead;
                out += mark;
            });
        return;
    }
    // Nearly every name: a byte per unit and two per mark, through one room.
    char *at = out.room(cleanName.size() + 2 * Slots);
    walk(
        cleanName, [&at](QStringView piece) { at = ByteWriter::putAscii(at, piece); },
        [&at](char mark) {
            *at++ = MarkLead;
            *at++ = mark;
        });
    out.advanceTo(at);
}

QByteArray NameMarks::bytes(QStringView cleanName) const
{
    ByteWriter out(byteSize(cleanName));
    appendBytes(out, cleanName);
    return out.take();
}

} // namespace kestrow
