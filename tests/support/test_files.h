// Files for the commands' tests, in a temporary folder of their own.
#pragma once

#include <cstdint>
#include <string>

namespace md5_test_support {

struct TTestFile {
  std::string Path;    // the name the file system knows it by
  std::string Digest;  // 32 lowercase hex digits, from OpenSSL
  // The file's two lines in the log, for a plain name.
  std::string Entry() const { return Path + "\n" + Digest; }
};

// Removes its folder and everything in it when it goes.
class TTestFiles {
 public:
  TTestFiles();
  ~TTestFiles();
  TTestFiles(const TTestFiles&) = delete;
  TTestFiles& operator=(const TTestFiles&) = delete;

  // A file of `size` bytes of a reproducible pattern.
  TTestFile Make(const std::string& name, std::int64_t size);
  // A file whose name is exactly the given bytes, holding `content`.
  TTestFile MakeRaw(const std::string& name, const std::string& content);
  // A folder in this one; returns its full name.
  std::string MakeFolder(const std::string& name);
  const std::string& Folder() const { return Root; }

 private:
  std::string Root;
};

}  // namespace md5_test_support
