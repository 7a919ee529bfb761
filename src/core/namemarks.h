#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <optional>

namespace kestrow {

class ByteWriter;

// Where the DVB emphasis marks (C2 86 and C2 87) stand in a name of the set
// files. The bytes of nearly every name are its display name in UTF-8 with
// the marks put back, so a service keeps a number instead of a second copy
// of its name. Up to four marks fit; a name with more, or whose bytes are not
// so made, keeps its bytes instead.
class NameMarks
{
public:
    // The marks that give these bytes back from this display name; nothing
    // when no marks do.
    [[nodiscard]] static std::optional<NameMarks> of(QByteArrayView bytes, QStringView cleanName);
    // The same for a display name made from the bytes by CleanServiceName;
    // quicker.
    [[nodiscard]] static std::optional<NameMarks> ofCleaned(QByteArrayView bytes, QStringView cleanName);

    [[nodiscard]] QByteArray bytes(QStringView cleanName) const;
    [[nodiscard]] qsizetype byteSize(QStringView cleanName) const;
    void appendBytes(ByteWriter &out, QStringView cleanName) const;

private:
    // A slot per mark, in order: the position of the mark in the display
    // name plus one (nought for no mark), and a bit for C2 87 against C2 86.
    static constexpr int Slots = 4;
    static constexpr int SlotBits = 16;
    static constexpr quint64 SlotMask = 0xFFFF;
    static constexpr quint64 ClosingMark = 0x8000;
    static constexpr qsizetype MaxPosition = 0x7FFE;

    void add(int index, qsizetype position, char mark);
    // Calls piece() for the text between the marks and mark() for the second
    // byte of each mark, in order.
    template<typename Piece, typename Mark>
    void walk(QStringView cleanName, Piece piece, Mark mark) const;
    [[nodiscard]] int count() const;

    quint64 m_slots = 0;
};

} // namespace kestrow
