// Which file a path names, as the file stream and the file probe tell it.
#pragma once

#include <cstdint>

namespace platform {

// Which file a path names, however it was spelled ("abc.txt" and "ABC.TXT",
// "a/../b" and "b", a link and its target): the device and the inode on POSIX,
// the volume and the file index on Windows. Not known where the system does
// not tell; two unknown identities name no file in common.
struct TFileIdentity {
  std::uint64_t Volume = 0;
  std::uint64_t Index = 0;
  bool Known = false;
  bool operator==(const TFileIdentity&) const = default;
};

}  // namespace platform
