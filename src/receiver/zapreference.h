#pragma once

#include "core/service.h"

#include <QString>

#include <optional>

namespace kestrow::zapreference {

// "SID:NAMESPACE:TSID:NID:TYPE" in upper-case hex, the namespace with eight
// digits: the service part of an Enigma 1 receiver's switchService request.
[[nodiscard]] QString enigma1(const ServiceKey &key);
// "1:0:TYPE:SID:TSID:NID:NAMESPACE:0:0:0:" as Enigma 2 bouquet files write it.
[[nodiscard]] QString enigma2(const ServiceKey &key);
// Either form back into a key; nothing when the text is neither.
[[nodiscard]] std::optional<ServiceKey> parse(const QString &text);

} // namespace kestrow::zapreference
