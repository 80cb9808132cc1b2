// MD5 message digest (RFC 1321) over bytes handed over in pieces of any size.
//
// MD5 is an integrity check, not a security measure: it tells a damaged or
// different file from the expected one, but anyone can make two inputs with the
// same digest on purpose.
//
// The routines keep no state of their own; the caller owns every context.
// Calling order: DigestInit, DigestUpdate any number of times (a length of 0 is
// fine), DigestFinal once. DigestFinal wipes the context; call DigestInit again
// to reuse it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace md5 {

struct TDigestContext {
  std::uint32_t ChainWords[4];   // A, B, C, D
  std::uint32_t BitCount[2];     // message bits absorbed, modulo 2^64, low word first
  std::uint8_t BlockBuffer[64];  // bytes of the block not yet complete, from its start
};

// The record is laid out with no padding so that it can be inspected and
// compared byte for byte.
static_assert(sizeof(TDigestContext) == 88);
static_assert(offsetof(TDigestContext, ChainWords) == 0);
static_assert(offsetof(TDigestContext, BitCount) == 16);
static_assert(offsetof(TDigestContext, BlockBuffer) == 24);

// A, B, C, D, each low-order byte first.
using TDigest = std::array<std::uint8_t, 16>;

void DigestInit(TDigestContext& context);

// Absorbs `length` bytes (a count of bytes, not bits). With a length of 0 no
// byte is read and the context is left exactly as it was.
void DigestUpdate(TDigestContext& context, const void* bytes, std::uint32_t length);

// Appends padding and length, writes the digest, then sets every byte of the
// context to 0.
void DigestFinal(TDigestContext& context, TDigest& digest);

// The digest of all bytes of `text`, zero bytes included.
void DigestOfString(std::string_view text, TDigest& digest);

// 32 lowercase hexadecimal digits, two per byte, high nibble first.
std::string DigestToHex(TDigest digest);

}  // namespace md5
