// A digest of any kind: its bytes, its digits and its equality.
#include "core/digest_value.h"

#include <algorithm>
#include <stdexcept>

namespace core {

TDigestValue::TDigestValue(TDigestKind kind, std::span<const std::uint8_t> bytes)
    : DigestKind(kind) {
  // Checked before the copy, which has no bound of its own: Room is only as long as the largest
  // kind's digest.
  if (bytes.size() != KindInfo(kind).Bytes) {
    throw std::length_error("TDigestValue: not the kind's size");
  }
  std::ranges::copy(bytes, Room.begin());
}

std::string TDigestValue::Hex() const {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * Size());
  for (const std::uint8_t byte : Bytes()) {
    // The byte 0xb1 gives 'b' from its high four bits, then '1' from its low four.
    hex += Digits[byte >> 4];
    hex += Digits[byte & 0xf];
  }
  return hex;
}

bool operator==(const TDigestValue& one, const TDigestValue& other) {
  // Bytes() stops at Size(), so the unused tail is not compared.
  return one.DigestKind == other.DigestKind && std::ranges::equal(one.Bytes(), other.Bytes());
}

}  // namespace core
