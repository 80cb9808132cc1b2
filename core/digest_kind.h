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

enum class TDigestKind : std::uint8_t { Md5, Sha1, Sha256, Sha384, Sha512 };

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
inline constexpr std::array<std::string_view, 4> Sha1ListNames{"sha1sums", "sha1sum",
                                                               "sha1sums.txt", "sha1sum.txt"};
inline constexpr std::array<std::string_view, 3> Sha1ListEndings{".sha1", ".sha1sum", ".sha1sums"};
inline constexpr std::array<std::string_view, 4> Sha256ListNames{"sha256sums", "sha256sum",
                                                                 "sha256sums.txt", "sha256sum.txt"};
inline constexpr std::array<std::string_view, 3> Sha256ListEndings{".sha256", ".sha256sum",
                                                                   ".sha256sums"};
inline constexpr std::array<std::string_view, 4> Sha384ListNames{"sha384sums", "sha384sum",
                                                                 "sha384sums.txt", "sha384sum.txt"};
inline constexpr std::array<std::string_view, 3> Sha384ListEndings{".sha384", ".sha384sum",
                                                                   ".sha384sums"};
inline constexpr std::array<std::string_view, 4> Sha512ListNames{"sha512sums", "sha512sum",
                                                                 "sha512sums.txt", "sha512sum.txt"};
inline constexpr std::array<std::string_view, 3> Sha512ListEndings{".sha512", ".sha512sum",
                                                                   ".sha512sums"};
}  // namespace detail

// In the order of TDigestKind. SHA-224 is left out: Windows' CNG has no
// engine for it, and no publisher gives it.
inline constexpr std::array<TDigestKindInfo, 5> DigestKinds{{
    {TDigestKind::Md5, "MD5", 16, 32, "MD5", detail::Md5ListNames, detail::Md5ListEndings},
    {TDigestKind::Sha1, "SHA-1", 20, 40, "SHA1", detail::Sha1ListNames, detail::Sha1ListEndings},
    {TDigestKind::Sha256, "SHA-256", 32, 64, "SHA256", detail::Sha256ListNames,
     detail::Sha256ListEndings},
    {TDigestKind::Sha384, "SHA-384", 48, 96, "SHA384", detail::Sha384ListNames,
     detail::Sha384ListEndings},
    {TDigestKind::Sha512, "SHA-512", 64, 128, "SHA512", detail::Sha512ListNames,
     detail::Sha512ListEndings},
}};

// Names of lists that may hold lines of every kind, as Fedora's CHECKSUM
// files do: whole names and endings, lowercase, as above.
inline constexpr std::array<std::string_view, 3> AnyKindListNames{"checksum", "checksums",
                                                                  "checksums.txt"};
inline constexpr std::array<std::string_view, 2> AnyKindListEndings{"-checksum", "-checksums"};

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

// The ending a saved list of the kind is given, without its dot: "sha256".
constexpr std::string_view SavedListSuffix(const TDigestKindInfo& kind) {
  return kind.ListEndings.front().substr(1);
}

// The kind whose digest has `digits` hexadecimal digits; each kind's length
// is its own.
constexpr const TDigestKindInfo* KindOfDigits(std::size_t digits) {
  for (const TDigestKindInfo& info : DigestKinds) {
    if (info.Digits == digits) {
      return &info;
    }
  }
  return nullptr;
}

// The kind a BSD tag names ("SHA256"), as the tools write it.
constexpr const TDigestKindInfo* KindOfTag(std::string_view tag) {
  for (const TDigestKindInfo& info : DigestKinds) {
    if (info.Tag == tag) {
      return &info;
    }
  }
  return nullptr;
}

constexpr bool KindsAreInOrder() {
  for (std::size_t i = 0; i < DigestKinds.size(); ++i) {
    const TDigestKindInfo& info = DigestKinds[i];
    if (static_cast<std::size_t>(info.Kind) != i || info.Digits != 2 * info.Bytes) {
      return false;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (DigestKinds[j].Digits == info.Digits) {
        return false;  // a digest's length alone must tell its kind
      }
    }
  }
  return true;
}
static_assert(KindsAreInOrder());

}  // namespace core
