#pragma once

#include <QByteArrayView>

#include <optional>

namespace kestrow::fec {

// The FEC codes of the services file, numbered as today's receivers number
// them: 0 automatic, 1 1/2, 2 2/3, 3 3/4, 4 5/6, 5 7/8, 6 8/9, 7 3/5, 8 4/5,
// 9 9/10, 10 6/7 and 15 none. Other numbers have no name.
inline constexpr qint32 Auto = 0;
inline constexpr qint32 None = 15;
// The codes 1 to this one all name a code rate.
inline constexpr qint32 HighestRateCode = 10;

// The code rate of a code ("3/4"), or nothing for automatic, none and the
// numbers without a name.
[[nodiscard]] std::optional<QByteArrayView> rateOf(qint32 code);
// The code of a code rate ("3/4"), or nothing for a text that is none.
[[nodiscard]] std::optional<qint32> codeOfRate(QByteArrayView rate);

} // namespace kestrow::fec
