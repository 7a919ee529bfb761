#pragma once

namespace kestrow {

// The columns of the details list: the entry's caption, its type text and
// its position text ("Satpos").
enum class DetailsColumn { Service, Type, Position };

} // namespace kestrow
