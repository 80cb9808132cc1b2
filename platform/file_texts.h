// Causes of file failures in our own words, for the cases where the system
// has no text of its own: every implementation of the file stream gives these.
#pragma once

namespace platform {

inline constexpr const char* NotRegularText = "The path no longer names a regular file";
inline constexpr const char* EndedEarlyText = "The file ended before its full size was read";

}  // namespace platform
