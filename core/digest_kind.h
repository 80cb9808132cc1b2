// Which digest: each kind the program knows, once, with its size, its name
// and how checksum lists name it. Code that reads, checks or writes a digest
// asks its kind here, never a length written by hand.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace core {

enum class TDigestKind : std::uint8_t { Md5 };

struct TDigestKindInfo {
  TDigestKind Kind;
  std::string_view Name;  // as the page names it: "MD5"
  std::size_t Bytes;
  std::size_t Digits;    // hexadecimal, two a byte
  std::string_view Tag;  // a BSD `--tag` line's, before " (name) = digest"
  // The names of its lists, lowercase: whole names, and endings after a
  // name of at least one character.
  std::span<const std::string_view> ListNames;
  std::span<const std::string_view> ListEndings;
};

namespace detail {
inline constexpr std::array<std::string_view, 4> Md5ListNames{"md5sums", "md5sum", "md5sums.txt",
                                                              "md5sum.txt"};
inline constexpr std::array<std::string_view, 3> Md5ListEndings{".md5", ".md5sum", ".md5sums"};
}  // namespace detail

// In the order of TDigestKind.
inline constexpr std::array<TDigestKindInfo, 1> DigestKinds{{
    {TDigestKind::Md5, "MD5", 16, 32, "MD5", detail::Md5ListNames, detail::Md5ListEndings},
}};

constexpr const TDigestKindInfo& KindInfo(TDigestKind kind) {
  return DigestKinds[static_cast<std::size_t>(kind)];
}

// The most bytes any kind's digest has: the room of a digest value, which a
// list's rows hold two of, so no larger than the kinds need.
constexpr std::size_t LargestDigestBytes() {
  std::size_t largest = 0;
  for (const TDigestKindInfo& info : DigestKinds) {
    largest = info.Bytes > largest ? info.Bytes : largest;
  }
  return largest;
}
inline constexpr std::size_t MaxDigestBytes = LargestDigestBytes();

constexpr bool KindsAreInOrder() {
  for (std::size_t i = 0; i < DigestKinds.size(); ++i) {
    const TDigestKindInfo& info = DigestKinds[i];
    if (static_cast<std::size_t>(info.Kind) != i || info.Digits != 2 * info.Bytes) {
      return false;
    }
  }
  return true;
}
static_assert(KindsAreInOrder());

}  // namespace core
