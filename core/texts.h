// The texts of the window's commands, written once. UTF-8.
#pragma once

#include <string_view>

namespace core::texts {

inline constexpr std::string_view ApplicationTitle = "MarluneMD5验证工具";
inline constexpr std::string_view Caption = "MarluneMD5验证工具(本工具支持文件拖放)";

// Why a named path is not digested.
inline constexpr std::string_view NoSuchFile = "没有这个文件";
inline constexpr std::string_view IsAFolder = "这是文件夹，不是文件";
inline constexpr std::string_view NotARegularFile =
    "这不是普通文件（管道、套接字或设备），不予读取";

// The self-test's verdict.
inline constexpr std::string_view SelfTestHeading = "Executing RFC 1321 test suite ...";

// The trial's fields.
inline constexpr std::string_view BlockLengthField = "块长度";
inline constexpr std::string_view BlockCountField = "块数";

inline constexpr std::string_view OutOfMemory = "Out of memory";

}  // namespace core::texts
