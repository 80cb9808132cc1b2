#include "digest/md5.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "digest/md5_block.h"

namespace md5 {
namespace {

constexpr std::uint32_t InitialA = 0x67452301;
constexpr std::uint32_t InitialB = 0xefcdab89;
constexpr std::uint32_t InitialC = 0x98badcfe;
constexpr std::uint32_t InitialD = 0x10325476;

// The padding starts with a single 1 bit; DigestFinal feeds 1 to 64 bytes of it.
constexpr std::uint8_t PaddingBlock[64] = {0x80};

constexpr char HexDigits[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

// Writes four bytes per word (length counts words), low-order byte first.
void WordsToBytes(const std::uint32_t* source, std::uint8_t* destination, std::uint32_t length) {
  for (std::uint32_t i = 0; i < length; ++i) {
    destination[4 * i + 0] = static_cast<std::uint8_t>(source[i]);
    destination[4 * i + 1] = static_cast<std::uint8_t>(source[i] >> 8);
    destination[4 * i + 2] = static_cast<std::uint8_t>(source[i] >> 16);
    destination[4 * i + 3] = static_cast<std::uint8_t>(source[i] >> 24);
  }
}

// The block routine is chosen here, once: the scheduled one where md5_block.h
// has it, the portable one everywhere else and in the MD5_PORTABLE build
// (digest_portable), which the tests and the benchmark run as well.
void ProcessBlocks(const std::uint8_t* blocks, std::size_t count, TDigestContext& context) {
#if defined(MD5_HAVE_SCHEDULED_BLOCKS) && !defined(MD5_PORTABLE)
  block::ProcessBlocksScheduled(blocks, count, context.ChainWords);
#else
  block::ProcessBlocksPortable(blocks, count, context.ChainWords);
#endif
}

}  // namespace

void DigestInit(TDigestContext& context) {
  context.ChainWords[0] = InitialA;
  context.ChainWords[1] = InitialB;
  context.ChainWords[2] = InitialC;
  context.ChainWords[3] = InitialD;
  context.BitCount[0] = 0;
  context.BitCount[1] = 0;
  std::memset(context.BlockBuffer, 0, sizeof context.BlockBuffer);
}

void DigestUpdate(TDigestContext& context, const void* bytes, std::uint32_t length) {
  const auto* input = static_cast<const std::uint8_t*>(bytes);

  // Bytes already waiting in the block buffer, from the count before this call.
  const std::uint32_t index = (context.BitCount[0] >> 3) % 64;

  // The bit count is 64 bits in two words; length << 3 may carry into the high
  // word, and length >> 29 is the part of length * 8 that never fits the low one.
  const std::uint32_t addedBits = length << 3;
  context.BitCount[0] += addedBits;
  if (context.BitCount[0] < addedBits) {
    ++context.BitCount[1];
  }
  context.BitCount[1] += length >> 29;

  const std::uint32_t part = 64 - index;
  if (length < part) {
    if (length > 0) {
      std::memcpy(context.BlockBuffer + index, input, length);
    }
    return;
  }

  // Top up the block begun earlier, if any, then run whole blocks straight
  // from the caller's bytes, then keep the tail for later.
  std::uint32_t i = 0;
  if (index > 0) {
    std::memcpy(context.BlockBuffer + index, input, part);
    ProcessBlocks(context.BlockBuffer, 1, context);
    i = part;
  }
  const std::uint32_t wholeBlocks = (length - i) / 64;
  ProcessBlocks(input + i, wholeBlocks, context);
  i += 64 * wholeBlocks;
  if (length > i) {
    std::memcpy(context.BlockBuffer, input + i, length - i);
  }
}

void DigestFinal(TDigestContext& context, TDigest& digest) {
  // The length is taken before the padding is counted in.
  std::uint8_t bits[8];
  WordsToBytes(context.BitCount, bits, 2);

  const std::uint32_t index = (context.BitCount[0] >> 3) % 64;
  const std::uint32_t pad = index < 56 ? 56 - index : 120 - index;
  DigestUpdate(context, PaddingBlock, pad);
  DigestUpdate(context, bits, 8);

  WordsToBytes(context.ChainWords, digest.data(), 4);

  // Nothing of the message stays behind in the caller's record.
  std::memset(&context, 0, sizeof context);
}

void DigestOfString(std::string_view text, TDigest& digest) {
  TDigestContext context;
  DigestInit(context);
  // One update per at most 2^32 - 1 bytes, so a string of any length is
  // digested whole; the empty string makes one update of length 0.
  do {
    const auto piece = static_cast<std::uint32_t>(
        std::min<std::size_t>(text.size(), std::numeric_limits<std::uint32_t>::max()));
    DigestUpdate(context, text.data(), piece);
    text.remove_prefix(piece);
  } while (!text.empty());
  DigestFinal(context, digest);
}

std::string DigestToHex(TDigest digest) {
  std::string text;
  text.reserve(2 * digest.size());
  for (const std::uint8_t byte : digest) {
    text += HexDigits[byte >> 4];
    text += HexDigits[byte % 16];
  }
  return text;
}

}  // namespace md5
