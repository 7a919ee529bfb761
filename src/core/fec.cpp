/*
 * Maps FEC codes to code-rate texts and back through one table, searched linearly in both
 * directions. Codes 0 and 15 and unlisted numbers are absent, so lookups give nothing for them.
 */
#include "core/fec.h"

#include <array>

namespace kestrow::fec {

namespace {

struct Rate
{
    qint32 code;
    const char *rate;
};

constexpr std::array<Rate, 10> rates = {{{1, "1/2"}, {2, "2/3"}, {3, "3/4"}, {4, "5/6"}, {5, "7/8"}, {6, "8/9"},
    {7, "3/5"}, {8, "4/5"}, {9, "9/10"}, {10, "6/7"}}};

} // namespace

std::optional<QByteArrayView> rateOf(qint32 code)
{
    for (const Rate &rate : rates) {
        if (rate.code == code)
            return QByteArrayView(rate.rate);
    }
    return std::nullopt;
}

std::optional<qint32> codeOfRate(QByteArrayView text)
{
    for (const Rate &rate : rates) {
        // Matching is exact byte equality, so "3/4 " or "3 / 4" finds no code.
        if (text == rate.rate)
            return rate.code;
    }
    return std::nullopt;
}

} // namespace kestrow::fec
