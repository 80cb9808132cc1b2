#include "known_answers.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>

#include "core/commands.h"

namespace md5_test_support {
namespace {

std::string HexToBytes(const std::string& hex) {
  if (hex.size() % 2 != 0) {
    throw std::runtime_error("odd number of hex digits: " + hex);
  }
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

std::string Repeat(const std::string& text, long count) {
  std::string result;
  for (long i = 0; i < count; ++i) {
    result += text;
  }
  return result;
}

KnownAnswer ParseLine(const std::string& line, int lineNumber, const std::string& fileName,
                      std::initializer_list<std::size_t> digits) {
  std::istringstream in(line);
  KnownAnswer answer;
  std::string kind;
  in >> answer.Digest >> kind;
  if (std::ranges::find(digits, answer.Digest.size()) == digits.end() || kind.empty()) {
    throw std::runtime_error(fileName + " line " + std::to_string(lineNumber) + " is malformed");
  }
  const std::size_t kindEnd = line.find(kind) + kind.size();
  const std::string rest = kindEnd < line.size() ? line.substr(kindEnd + 1) : std::string();

  if (kind == "text") {
    answer.Message = rest;
  } else if (kind == "hex") {
    answer.Message = HexToBytes(rest);
  } else if (kind == "repeat") {
    long count = 0;
    std::string text;
    std::istringstream(rest) >> count >> text;
    answer.Message = Repeat(text, count);
  } else if (kind == "pattern") {
    std::istringstream(rest) >> answer.BlockLength >> answer.BlockCount;
    if (answer.BlockLength < 0 || answer.BlockCount < 0) {
      throw std::runtime_error("bad pattern at line " + std::to_string(lineNumber));
    }
    answer.Message = CountingPattern(answer.BlockLength, answer.BlockCount);
  } else {
    throw std::runtime_error("unknown kind '" + kind + "' at line " + std::to_string(lineNumber));
  }

  // Test names may hold letters, digits and underscores only.
  std::string name = "line" + std::to_string(lineNumber) + "_" + kind;
  for (const char c : rest.substr(0, 24)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    name += plain ? c : '_';
  }
  answer.Name = name;
  return answer;
}

std::vector<KnownAnswer> Load(const std::string& fileName,
                              std::initializer_list<std::size_t> digits) {
  const std::string path = TestDataDir() + "/" + fileName;
  std::ifstream file(path);
  if (!file) {
    throw std::runtime_error("cannot read " + path);
  }
  std::vector<KnownAnswer> answers;
  std::string line;
  for (int lineNumber = 1; std::getline(file, line); ++lineNumber) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    answers.push_back(ParseLine(line, lineNumber, fileName, digits));
  }
  return answers;
}

}  // namespace

std::string CountingPattern(int blockLength, int blockCount) {
  std::string block(static_cast<std::size_t>(std::max(blockLength, 0)), '\0');
  for (std::size_t i = 0; i < block.size(); ++i) {
    block[i] = static_cast<char>(core::TrialByte(i));
  }
  return Repeat(block, std::max(blockCount, 0));
}

std::string TestDataDir() {
  return MD5_TEST_DATA_DIR;
}

const std::vector<KnownAnswer>& KnownAnswers() {
  static const std::vector<KnownAnswer> answers = Load("md5_vectors.txt", {32});
  return answers;
}

const std::vector<KnownAnswer>& ShaKnownAnswers() {
  static const std::vector<KnownAnswer> answers = Load("sha_vectors.txt", {40, 64, 96, 128});
  return answers;
}

}  // namespace md5_test_support
