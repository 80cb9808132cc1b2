// The SHA family from OpenSSL's libcrypto, through EVP, which picks the
// processor's SHA instructions (SHA-NI, the ARMv8 extensions) by itself.
#include "platform/sha_digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

// Fetched once for the process and kept: OpenSSL 3 looks an algorithm up in
// its provider's tables under a lock, which EVP_sha256() would do at every
// init, that is for every file of a list.
const EVP_MD* Fetched(const char* name) {
  const EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
  if (md == nullptr) {
    throw std::runtime_error(std::string("OpenSSL has no ") + name);
  }
  return md;
}

const EVP_MD* Algorithm(TShaKind kind) {
  switch (kind) {
    case TShaKind::Sha1: {
      static const EVP_MD* const md = Fetched("SHA1");
      return md;
    }
    case TShaKind::Sha256: {
      static const EVP_MD* const md = Fetched("SHA256");
      return md;
    }
    case TShaKind::Sha384: {
      static const EVP_MD* const md = Fetched("SHA384");
      return md;
    }
    case TShaKind::Sha512: {
      static const EVP_MD* const md = Fetched("SHA512");
      return md;
    }
  }
  throw std::invalid_argument("TShaDigest: no such kind");
}

}  // namespace

struct TShaDigest::TState {
  EVP_MD_CTX* Context = nullptr;
  std::size_t Bytes = 0;
};

TShaDigest::TShaDigest(TShaKind kind) : State(std::make_unique<TState>()) {
  const EVP_MD* const md = Algorithm(kind);
  State->Bytes = ShaDigestBytes(kind);
  State->Context = EVP_MD_CTX_new();
  if (State->Context == nullptr || EVP_DigestInit_ex2(State->Context, md, nullptr) != 1) {
    EVP_MD_CTX_free(State->Context);
    throw std::runtime_error("OpenSSL could not start a SHA digest");
  }
}

TShaDigest::~TShaDigest() {
  EVP_MD_CTX_free(State->Context);
}

void TShaDigest::Update(const void* bytes, std::size_t count) {
  if (EVP_DigestUpdate(State->Context, bytes, count) != 1) {
    throw std::runtime_error("OpenSSL's SHA digest failed");
  }
}

void TShaDigest::Finish(std::span<std::uint8_t> digest) {
  if (digest.size() < State->Bytes) {
    throw std::invalid_argument("TShaDigest::Finish: no room for the digest");
  }
  unsigned char full[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(State->Context, full, &length) != 1 || length != State->Bytes) {
    throw std::runtime_error("OpenSSL's SHA digest failed");
  }
  std::copy_n(full, length, digest.begin());
}

}  // namespace platform
