// A digest of any kind, held by value in a fixed room: a list's rows hold
// two each, and a list may have millions of rows, so it takes no allocation
// and no more than the largest kind's bytes and one for its kind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/digest_kind.h"

namespace core {

class TDigestValue {
 public:
  // An MD5 digest of 16 zero bytes, to be filled in.
  TDigestValue() = default;
  // Throws std::length_error unless `bytes` has the kind's size.
  TDigestValue(TDigestKind kind, std::span<const std::uint8_t> bytes);

  TDigestKind Kind() const { return DigestKind; }
  std::size_t Size() const { return KindInfo(DigestKind).Bytes; }
  std::span<const std::uint8_t> Bytes() const { return {Room.data(), Size()}; }
  std::span<std::uint8_t> Bytes() { return {Room.data(), Size()}; }
  std::uint8_t operator[](std::size_t i) const { return Room[i]; }
  std::uint8_t& operator[](std::size_t i) { return Room[i]; }

  // The kind's digits, lowercase, two a byte, high nibble first.
  std::string Hex() const;

  // Of one kind and the same bytes: digests of two kinds never agree.
  friend bool operator==(const TDigestValue& one, const TDigestValue& other);

 private:
  std::array<std::uint8_t, MaxDigestBytes> Room{};  // past Size(), zero
  TDigestKind DigestKind = TDigestKind::Md5;
};

static_assert(sizeof(TDigestValue) == MaxDigestBytes + 1);

}  // namespace core
