// The SHA family from the system's CNG (bcrypt.dll), which uses the
// processor's SHA instructions where Windows has an engine for them.
#include "platform/sha_digest.h"

#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

// An algorithm provider is costly to open (the system loads and sets up the
// engine), and one handle serves any number of digests on any thread, so
// each kind's is opened once and kept for the process.
struct TProvider {
  BCRYPT_ALG_HANDLE Handle = nullptr;
  ULONG ObjectBytes = 0;  // of a digest's state, which the caller provides
};

TProvider Opened(const wchar_t* name) {
  TProvider provider;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&provider.Handle, name, nullptr, 0))) {
    throw std::runtime_error("the system has no SHA provider");
  }
  ULONG written = 0;
  if (!BCRYPT_SUCCESS(BCryptGetProperty(provider.Handle, BCRYPT_OBJECT_LENGTH,
                                        reinterpret_cast<PUCHAR>(&provider.ObjectBytes),
                                        sizeof provider.ObjectBytes, &written, 0))) {
    BCryptCloseAlgorithmProvider(provider.Handle, 0);
    throw std::runtime_error("the system's SHA provider tells no state size");
  }
  return provider;
}

const TProvider& Provider(TShaKind kind) {
  switch (kind) {
    case TShaKind::Sha1: {
      static const TProvider provider = Opened(BCRYPT_SHA1_ALGORITHM);
      return provider;
    }
    case TShaKind::Sha256: {
      static const TProvider provider = Opened(BCRYPT_SHA256_ALGORITHM);
      return provider;
    }
    case TShaKind::Sha384: {
      static const TProvider provider = Opened(BCRYPT_SHA384_ALGORITHM);
      return provider;
    }
    case TShaKind::Sha512: {
      static const TProvider provider = Opened(BCRYPT_SHA512_ALGORITHM);
      return provider;
    }
  }
  throw std::invalid_argument("TShaDigest: no such kind");
}

}  // namespace

struct TShaDigest::TState {
  BCRYPT_HASH_HANDLE Hash = nullptr;
  std::size_t Bytes = 0;
  // The digest's state lives here, not in a block the system allocates.
  std::unique_ptr<UCHAR[]> Object;
};

TShaDigest::TShaDigest(TShaKind kind) : State(std::make_unique<TState>()) {
  const TProvider& provider = Provider(kind);
  State->Bytes = ShaDigestBytes(kind);
  State->Object = std::make_unique<UCHAR[]>(provider.ObjectBytes);
  if (!BCRYPT_SUCCESS(BCryptCreateHash(provider.Handle, &State->Hash, State->Object.get(),
                                       provider.ObjectBytes, nullptr, 0, 0))) {
    throw std::runtime_error("the system could not start a SHA digest");
  }
}

TShaDigest::~TShaDigest() {
  if (State->Hash != nullptr) {
    BCryptDestroyHash(State->Hash);
  }
}

void TShaDigest::Update(const void* bytes, std::size_t count) {
  // BCryptHashData counts in 32 bits, and Wine's SHA-1 (Wine 8) gives a
  // wrong digest for a call of 2^29 bytes or more (the same bytes in smaller
  // calls come out right), so no call is given more than 2^28: one call more
  // for every 256 MiB costs nothing.
  constexpr std::size_t Most = std::size_t{1} << 28;
  static_assert(Most <= std::numeric_limits<ULONG>::max());
  auto* at = static_cast<PUCHAR>(const_cast<void*>(bytes));
  while (count > 0) {
    const auto piece = static_cast<ULONG>(std::min(count, Most));
    if (!BCRYPT_SUCCESS(BCryptHashData(State->Hash, at, piece, 0))) {
      throw std::runtime_error("the system's SHA digest failed");
    }
    at += piece;
    count -= piece;
  }
}

void TShaDigest::Finish(std::span<std::uint8_t> digest) {
  if (digest.size() < State->Bytes) {
    throw std::invalid_argument("TShaDigest::Finish: no room for the digest");
  }
  if (!BCRYPT_SUCCESS(
          BCryptFinishHash(State->Hash, digest.data(), static_cast<ULONG>(State->Bytes), 0))) {
    throw std::runtime_error("the system's SHA digest failed");
  }
}

}  // namespace platform
