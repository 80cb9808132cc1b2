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

// The check page's verdicts: a mark that is not a colour, and the word.
inline constexpr std::string_view MatchWord = "一致";
inline constexpr std::string_view MismatchWord = "不一致";
inline constexpr std::string_view MissingWord = "缺失";
inline constexpr std::string_view UnreadableWord = "无法读取";
inline constexpr std::string_view MalformedWord = "格式错误";
inline constexpr std::string_view MatchMark = "✔";
inline constexpr std::string_view MismatchMark = "✘";
inline constexpr std::string_view MissingMark = "?";
inline constexpr std::string_view UnreadableMark = "!";
inline constexpr std::string_view ExpectedLabel = "应为";
inline constexpr std::string_view ComputedLabel = "实际";
inline constexpr std::string_view ResultHeading = "结果";
inline constexpr std::string_view NameHeading = "文件";
inline constexpr std::string_view ReasonHeading = "说明";
inline constexpr std::string_view StoppedNote = "已停止";
inline constexpr std::string_view NothingDigested = "还没有验证过任何文件，没有可保存的摘要";
inline constexpr std::string_view ListTooLarge = "摘要文件太大，不像是校验清单";

// The choices of the check page's dialog for a list, the first chosen. Each
// ends in the patterns it matches, in brackets and as Windows writes them:
// ';' between them, and "*.*" for every name, with a dot or without.
inline constexpr std::string_view ListFileFilter =
    "MD5 校验文件 (*.md5;*.md5sum;*.md5sums;MD5SUMS)";
inline constexpr std::string_view AllFilesFilter = "所有文件 (*.*)";

}  // namespace core::texts
