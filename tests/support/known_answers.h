// Reads the known-answer vectors in tests/data/md5_vectors.txt and
// tests/data/sha_vectors.txt.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace md5_test_support {

struct KnownAnswer {
  std::string Name;     // a short name for test output, unique per line
  std::string Message;  // the whole message, as bytes
  std::string Digest;   // lowercase hexadecimal digits: 32 for MD5
  // For "pattern" lines only: the message is BlockCount blocks of BlockLength
  // bytes each, meant to be fed one block per update.
  int BlockLength = -1;
  int BlockCount = -1;
};

// Keeps test output readable: a vector prints as its name.
inline void PrintTo(const KnownAnswer& answer, std::ostream* out) {
  *out << answer.Name;
}

// Every vector of the file, in file order. Throws std::runtime_error when the
// file is missing or a line cannot be read, so a broken data file fails loudly.
const std::vector<KnownAnswer>& KnownAnswers();

// The SHA family's vectors, each kind told by its digest's length (40, 64, 96
// or 128 digits); fails as KnownAnswers does.
const std::vector<KnownAnswer>& ShaKnownAnswers();

// The time trial's message: blockCount blocks of the trial's counting
// pattern, blockLength bytes each.
std::string CountingPattern(int blockLength, int blockCount);

// The directory of the shared test data.
std::string TestDataDir();

}  // namespace md5_test_support
