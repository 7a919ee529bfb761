#pragma once

#include <QColor>

namespace kestrow {

// The colours of the lists and the tree.
class ListColours
{
public:
    // A locked service or bouquet: red where locks forbid (blacklist), light
    // green where they allow (whitelist).
    [[nodiscard]] static QColor locked(bool blacklist) { return blacklist ? QColor(255, 0, 0) : QColor(163, 247, 138); }
    [[nodiscard]] static QColor newService() { return {192, 220, 192}; }
    // Rows alternate between an off-white (even rows) and white (odd rows).
    [[nodiscard]] static QColor stripe(int row) { return row % 2 == 1 ? QColor(255, 255, 255) : QColor(251, 250, 249); }
    [[nodiscard]] static QColor text() { return {0, 0, 0}; }
    [[nodiscard]] static QColor marker() { return {255, 0, 0}; }
    [[nodiscard]] static QColor renamed() { return {0, 128, 0}; }
    [[nodiscard]] static QColor described() { return {0, 0, 255}; }
    // A bouquet entry whose service is not in the services file.
    [[nodiscard]] static QColor withoutService() { return {150, 150, 150}; }
    // Colours stored as 0x00BBGGRR.
    [[nodiscard]] static QColor fromStored(int bgr) { return {bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF}; }
};

} // namespace kestrow
