#pragma once

#include <optional>

namespace kestrow {

// The three top nodes of the bouquet tree: the TV and Radio user bouquets and
// the providers' bouquets.
enum class Section { Tv, Radio, Provider };

// The letter the tables and the tree still keep for a section.
[[nodiscard]] constexpr char sectionLetter(Section section)
{
    switch (section) {
    case Section::Tv: return 'T';
    case Section::Radio: return 'R';
    case Section::Provider: return 'P';
    }
    return 'P';
}

// The section of a letter; nothing for 0 (no section) or any other letter.
[[nodiscard]] constexpr std::optional<Section> sectionOf(char letter)
{
    switch (letter) {
    case 'T': return Section::Tv;
    case 'R': return Section::Radio;
    case 'P': return Section::Provider;
    default: return std::nullopt;
    }
}

} // namespace kestrow
