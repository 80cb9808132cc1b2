#include "test_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "feeding.h"

namespace md5_test_support {

TTestFiles::TTestFiles() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/md5_test_files_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a folder from " + pattern);
  }
  Root = pattern;
}

TTestFiles::~TTestFiles() {
  std::error_code ignored;
  // A test may have taken the permissions of a folder away; give them back
  // to remove it.
  namespace fs = std::filesystem;
  fs::permissions(Root, fs::perms::owner_all, ignored);
  for (const fs::directory_entry& entry : fs::directory_iterator(Root, ignored)) {
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_all, ignored);
    }
  }
  std::filesystem::remove_all(Root, ignored);
}

TTestFile TTestFiles::Make(const std::string& name, std::int64_t size) {
  std::string content(static_cast<std::size_t>(size), '\0');
  for (std::size_t i = 0; i < content.size(); ++i) {
    content[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  }
  return MakeRaw(name, content);
}

TTestFile TTestFiles::MakeRaw(const std::string& name, const std::string& content) {
  TTestFile file;
  file.Path = Root + "/" + name;
  const int handle = open(file.Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (handle < 0) {
    throw std::runtime_error("cannot make " + file.Path);
  }
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t count = write(handle, content.data() + written, content.size() - written);
    if (count <= 0) {
      close(handle);
      throw std::runtime_error("cannot write " + file.Path);
    }
    written += static_cast<std::size_t>(count);
  }
  close(handle);
  file.Digest = OpenSslDigest(content);
  return file;
}

std::string TTestFiles::MakeFolder(const std::string& name) {
  const std::string path = Root + "/" + name;
  if (mkdir(path.c_str(), 0755) != 0) {
    throw std::runtime_error("cannot make " + path);
  }
  return path;
}

}  // namespace md5_test_support
