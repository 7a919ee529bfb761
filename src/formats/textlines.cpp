/*
 * Splits a text file's bytes into line views without copying: split drops a leading UTF-8
 * byte-order mark, cuts at each LF and strips one trailing CR from every line through
 * withoutCarriageReturn.
 */
#include "formats/textlines.h"

namespace kestrow::textlines {

QByteArrayView withoutCarriageReturn(QByteArrayView line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

std::vector<QByteArrayView> split(QByteArrayView content)
{
    if (content.startsWith("\xEF\xBB\xBF"))
        content = content.sliced(3);
    std::vector<QByteArrayView> lines;
    qsizetype begin = 0;
    while (begin < content.size()) {
        qsizetype end = content.indexOf('\n', begin);
        if (end < 0)
            end = content.size();
        lines.push_back(withoutCarriageReturn(content.sliced(begin, end - begin)));
        // Stepping past the LF means a final line break gives no empty last line: "a\nb\n" yields
        // "a" and "b".
        begin = end + 1;
    }
    return lines;
}

} // namespace kestrow::textlines
