// Ways of handing one message to the engine, each giving its digest text.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace md5_test_support {

// One DigestUpdate over the whole message.
std::string DigestWhole(std::string_view message);

// One DigestUpdate per byte.
std::string DigestByteByByte(std::string_view message);

// Pieces of random length from 0 to maxPiece; zero-length pieces come often.
std::string DigestInRandomPieces(std::string_view message, std::mt19937_64& random,
                                 std::size_t maxPiece);

// The whole message from an address `offset` bytes past an aligned one.
std::string DigestMisaligned(std::string_view message, std::size_t offset);

// OpenSSL's MD5 of the message, as the reference. The Windows build has no
// OpenSSL: there the system's own MD5 takes its place (system_digest_win32.cpp).
std::string OpenSslDigest(std::string_view message);

}  // namespace md5_test_support
