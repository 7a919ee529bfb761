#pragma once

#include <QByteArrayView>

#include <vector>

namespace kestrow {

// Line splitting shared by the readers of the set's text files.
namespace textlines {

// The lines of a file as views of its bytes: LF or CR LF ends a line, a last
// line without an end counts, and a UTF-8 byte-order mark at the start is
// dropped (editors on the PC add one; the receiver does not expect it).
[[nodiscard]] std::vector<QByteArrayView> split(QByteArrayView content);

// The line without a trailing CR (for a single line taken by other means).
[[nodiscard]] QByteArrayView withoutCarriageReturn(QByteArrayView line);

} // namespace textlines

} // namespace kestrow
