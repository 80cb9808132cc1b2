// The texts of the window's commands, written once. UTF-8. A text with a
// number or a name inside is a function that puts them in their place, so the
// words around them are written here as well.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/application_title.h"
#include "core/digest_kind.h"

namespace core::texts {
namespace detail {

// std::string has no operator+ for a string_view before C++26.
inline std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) {
    text += piece;
  }
  return text;
}

}  // namespace detail

inline constexpr std::string_view ApplicationTitle = MD5_APPLICATION_TITLE;
inline constexpr std::string_view Caption = MD5_APPLICATION_TITLE "(本工具支持文件拖放)";

// Why a named path is not digested.
inline constexpr std::string_view NoSuchFile = "没有这个文件";
inline constexpr std::string_view IsAFolder = "这是文件夹，不是文件";
inline constexpr std::string_view NotARegularFile =
    "这不是普通文件（管道、套接字或设备），不予读取";
// A list's file whose reading ended before the file did, for whatever cause.
inline constexpr std::string_view NotReadToItsEnd = "未读到文件末尾";
// `path` as a message shows it, with one of the reasons above.
inline std::string CannotVerify(std::string_view path, std::string_view reason) {
  return detail::Joined({"无法验证 \"", path, "\"：", reason});
}

// The self-test's verdict; `differing` counts the suite's strings from 1.
inline constexpr std::string_view SelfTestHeading = "Executing RFC 1321 test suite ...";
inline std::string SelfTestPassed(std::size_t strings) {
  return "全部 " + std::to_string(strings) + " 项与 RFC 1321 一致";
}
inline std::string SelfTestFailed(const std::vector<std::size_t>& differing) {
  std::string numbers;
  for (const std::size_t number : differing) {
    numbers += (numbers.empty() ? "" : "、") + std::to_string(number);
  }
  return "第 " + numbers + " 项与 RFC 1321 不符";
}

// The trial's fields.
inline constexpr std::string_view BlockLengthField = "块长度";
inline constexpr std::string_view BlockCountField = "块数";
inline constexpr std::string_view TrialFieldRange = " (0 至 2147483647)";
inline std::string TrialFieldEmpty(std::string_view field) {
  return detail::Joined({"请填写", field, TrialFieldRange});
}
inline std::string TrialFieldTooLarge(std::string_view field) {
  return detail::Joined({field, "太大", TrialFieldRange});
}

// The trial's texts take their numbers formatted with the user's separators.
inline std::string TrialTooLarge(std::string_view limit, std::string_view blockLength,
                                 std::string_view blockCount) {
  return detail::Joined(
      {"块长度与块数之积不能超过 ", limit, " 字节 (现为 ", blockLength, " × ", blockCount, ")"});
}
inline std::string TrialHeading(std::string_view blockCount, std::string_view blockLength) {
  return detail::Joined({"Digesting ", blockCount, " ", blockLength, "-byte blocks ..."});
}
inline std::string TrialDigestLine(std::string_view digest) {
  return detail::Joined({"   Digest = ", digest});
}
inline std::string TrialTimeLine(std::string_view seconds) {
  return detail::Joined({"   Time   = ", seconds, " seconds"});
}
inline std::string TrialSpeedLine(std::string_view speed) {
  return detail::Joined({"   Speed  = ", speed});
}
inline std::string TrialSpeed(std::string_view bytesPerSecond) {
  return detail::Joined({bytesPerSecond, " bytes/second"});
}
// No time measured, or nothing digested.
inline constexpr std::string_view NoTrialSpeed = "n/a";

// The drop's failure box: a heading, then the names, the rest counted.
inline std::string DropFailuresHeading(std::size_t dropped, std::size_t failed) {
  return "拖放的 " + std::to_string(dropped) + " 项中有 " + std::to_string(failed) +
         " 项未能验证：";
}
// The same box for the names the program was opened with: nothing was dropped.
inline std::string OpenFailuresHeading(std::size_t opened, std::size_t failed) {
  return "打开的 " + std::to_string(opened) + " 项中有 " + std::to_string(failed) + " 项未能验证：";
}
inline std::string UnlistedDropFailures(std::size_t unlisted) {
  return "另有 " + std::to_string(unlisted) + " 项未列出";
}

// The failure box's words for failures that bring none of their own.
inline constexpr std::string_view OutOfMemory = "Out of memory";
inline constexpr std::string_view UnknownFailure = "Unknown failure";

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
// A 不一致 row's reason: both digests, so the two can be read side by side.
inline std::string MismatchReason(std::string_view expected, std::string_view computed) {
  return detail::Joined({ExpectedLabel, " ", expected, "，", ComputedLabel, " ", computed});
}
inline constexpr std::string_view ResultHeading = "结果";
inline constexpr std::string_view NameHeading = "文件";
inline constexpr std::string_view ReasonHeading = "说明";
inline constexpr std::string_view StoppedNote = "已停止";
inline constexpr std::string_view NothingDigested = "还没有验证过任何文件，没有可保存的摘要";
inline constexpr std::string_view NothingSavable =
    "验证过的文件最近一次校验都为不一致或无法读取，没有可保存的摘要";
inline constexpr std::string_view NothingListable =
    "可保存的摘要的文件名都不能写入校验清单（含有空字节或太长），没有可保存的摘要";
inline constexpr std::string_view ListTooLarge = "摘要文件太大，不像是校验清单";
inline std::string ListTooLargeFailure(std::string_view list) {
  return detail::Joined({list, "：", ListTooLarge});
}
inline constexpr std::string_view NotATextList = "这不是文本格式的校验清单";
inline constexpr std::string_view NotAList =
    "这不像是校验清单：开头 1 MiB 中一半以上的行不是摘要行";
inline std::string NotAListFailure(std::string_view list) {
  return detail::Joined({list, "：", NotAList});
}
inline std::string NotATextListFailure(std::string_view list) {
  return detail::Joined({list, "：", NotATextList});
}

// The verdict told in words, piece by piece; `position` counts from 1.
inline std::string VerdictOpening(std::string_view word, std::string_view path,
                                  std::string_view expected) {
  return detail::Joined({word, "：", path, "。", ExpectedLabel, " ", expected});
}
// A malformed line of a list, opened from the table: its number and what is
// wrong with it.
inline std::string LineVerdictOpening(std::string_view word, std::string_view line) {
  return detail::Joined({word, "：", line});
}
inline std::string ComputedClause(std::string_view computed) {
  return detail::Joined({"，", ComputedLabel, " ", computed});
}
inline std::string FirstDifferenceClause(std::size_t position) {
  return "，自第 " + std::to_string(position) + " 位起不同";
}
inline std::string ReasonSentence(std::string_view reason) {
  return detail::Joined({"。", reason});
}
// After the mark and the word in the log, for a mismatch.
// A digest of a kind other than MD5, the file page's own and the first, is
// named after its digits wherever the log or a verdict shows it: " (SHA-256)".
inline std::string KindNote(const TDigestKindInfo& kind) {
  return kind.Kind == TDigestKind::Md5 ? std::string() : detail::Joined({" (", kind.Name, ")"});
}
// The log's entry for a file the check page digested in such a kind: the
// file page's two lines, the kind named after the digits.
inline std::string KindDigestBlock(std::string_view subject, std::string_view hex,
                                   const TDigestKindInfo& kind) {
  return detail::Joined({subject, "\r\n", hex, KindNote(kind)});
}
// Saving a list of a kind no file's latest digest is of.
inline std::string NothingOfTheKind(const TDigestKindInfo& kind) {
  return detail::Joined(
      {"没有可写入 ", kind.Name, " 校验清单的摘要：本次运行中的文件都是按其他算法计算的"});
}
// A list that came signed: its digests were checked, its signature not. Said
// on the status line above the table once the check ends, and in the log.
inline constexpr std::string_view SignatureNotChecked = "清单的 PGP 签名未验证";
inline std::string ExpectedClause(std::string_view expected) {
  return detail::Joined({"，", ExpectedLabel, " ", expected});
}

// Two files dropped on the check page: their verdict in the log, told in
// words, and what a drop of more than two leaves out.
inline std::string PairLogLine(std::string_view mark, std::string_view word) {
  return detail::Joined({mark, " ", word, "（两个文件相比）"});
}
inline std::string PairOpening(std::string_view word, std::string_view first,
                               std::string_view second) {
  return detail::Joined({word, "：", first, " 与 ", second, "。"});
}
inline std::string PairDigestClause(std::string_view file, std::string_view digest) {
  return detail::Joined({file, " 的摘要 ", digest});
}
inline std::string PairSecondDigestClause(std::string_view file, std::string_view digest) {
  return detail::Joined({"，", PairDigestClause(file, digest)});
}
inline std::string NamedReason(std::string_view file, std::string_view reason) {
  return detail::Joined({file, "：", reason});
}
// A list dropped while another is being checked: said, so that it is not
// taken for checked.
inline std::string ListNotTaken(std::string_view list) {
  return detail::Joined({"正在校验另一个摘要文件，未接受 ", list, "：请在校验结束后再打开"});
}
// A count wherever the check page or the log shows one, so that one
// number reads the same in each: "6,786".
inline std::string GroupedCount(std::size_t count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    if (at > 0 && (digits.size() - at) % 3 == 0) {
      grouped += ',';
    }
    grouped += digits[at];
  }
  return grouped;
}
inline std::string UnusedDropNames(std::size_t unused) {
  return "只用了拖放的第一项，其余 " + GroupedCount(unused) +
         " 项未使用（比较两个文件请只拖放两个）";
}

// The check's tally, in the order of the words above.
inline std::string CheckCounts(std::size_t match, std::size_t mismatch, std::size_t missing,
                               std::size_t unreadable, std::size_t malformed) {
  const auto tally = [](std::string_view word, std::size_t count) {
    return detail::Joined({word, " ", GroupedCount(count)});
  };
  return detail::Joined({tally(MatchWord, match), "，", tally(MismatchWord, mismatch), "，",
                         tally(MissingWord, missing), "，", tally(UnreadableWord, unreadable), "，",
                         tally(MalformedWord, malformed)});
}
// Follows the tally of a check the user stopped.
// A remark in brackets after a line: "（…）".
inline std::string Remark(std::string_view remark) {
  return detail::Joined({"（", remark, "）"});
}
inline std::string StoppedRemark() {
  return Remark(StoppedNote);
}
// The log's entry when a list has been checked.
inline std::string ListSummary(std::string_view list, std::string_view summary) {
  return detail::Joined({list, "：", summary});
}
// A malformed line stands in the table by its number.
inline std::string LineName(std::size_t line) {
  return "第 " + std::to_string(line) + " 行";
}
// The line under the check page's bar: how far the list is, and what is read.
inline constexpr std::string_view ReadingListStatus = "正在读取摘要文件";
inline std::string LookingUpStatus(std::size_t at, std::size_t total) {
  return detail::Joined({"正在查找列表中的文件 ", GroupedCount(at), " / ", GroupedCount(total)});
}
inline std::string CheckingStatus(std::size_t at, std::size_t total, std::string_view name) {
  return detail::Joined({"正在校验 ", GroupedCount(at), " / ", GroupedCount(total), "：", name});
}
inline std::string CheckedStatus(std::size_t done, std::size_t total, bool stopped) {
  return detail::Joined({stopped ? "已停止，" : "", "已校验 ", GroupedCount(done), " / ",
                         GroupedCount(total), " 项"});
}
// Stop pressed: its button, and the status line until the check has ended.
inline constexpr std::string_view StoppingCaption = "正在停止";
inline constexpr std::string_view StoppingStatus = "正在停止，已读完的结果保留在表中";
// Close pressed during a check.
inline constexpr std::string_view ClosingStatus = "当前的校验结束后，窗口即关闭";
// `leftOut` counts the files left out because their latest check failed; the
// line tells of them only when there are some.
// `unlisted`: files whose names no list can hold (a NUL byte in them).
// A list of a kind other than MD5 names it; the files whose latest digest is
// of another kind are not written (`otherKinds`).
inline std::string SavedList(std::size_t entries, std::size_t leftOut, std::string_view list,
                             std::size_t unlisted = 0, std::size_t otherKinds = 0,
                             const TDigestKindInfo& kind = DigestKinds.front()) {
  const std::string_view kindWord = kind.Kind == TDigestKind::Md5 ? "" : kind.Name;
  const std::string_view gap = kindWord.empty() ? "" : " ";
  std::string line = detail::Joined(
      {"已保存 ", GroupedCount(entries), " 项", gap, kindWord, gap, "摘要到 ", list});
  if (leftOut > 0) {
    line +=
        detail::Joined({"，略去 ", GroupedCount(leftOut), " 项（最近一次校验为不一致或无法读取）"});
  }
  if (unlisted > 0) {
    line += detail::Joined({"，略去 ", GroupedCount(unlisted), " 项（文件名不能写入校验清单）"});
  }
  if (otherKinds > 0) {
    line += detail::Joined(
        {"，另有 ", GroupedCount(otherKinds), " 项的摘要不是 ", kind.Name, "，未写入"});
  }
  return line;
}

// Why a line of a checksum list is not an entry. A character is shown quoted
// when it can be seen and named otherwise; `byte` is its code, as "0x1f".
inline std::string Quoted(std::string_view character) {
  return detail::Joined({"“", character, "”"});
}
inline constexpr std::string_view SpaceName = "空格";
inline constexpr std::string_view TabName = "制表符";
inline std::string ControlCharacterName(std::string_view byte) {
  return detail::Joined({"控制字符 ", byte});
}
inline std::string ByteName(std::string_view byte) {
  return detail::Joined({"字节 ", byte});
}
inline std::string NameTooLong(std::size_t limit) {
  return "文件名太长（超过 " + std::to_string(limit) + " 字节）";
}
inline constexpr std::string_view HoldsNul = "含有空字节 (NUL)";
inline std::string LineHoldsNul() {
  return detail::Joined({"行中", HoldsNul});
}
inline std::string NameHoldsNul() {
  return detail::Joined({"文件名", HoldsNul});
}
inline std::string NotAHexDigit(std::size_t position, std::string_view shown) {
  return "摘要的第 " + std::to_string(position) + " 个字符不是十六进制数字：" + std::string(shown);
}
inline constexpr std::string_view NoDigest = "缺少摘要";
inline std::string DigestTooShort(std::size_t digits, const TDigestKindInfo& kind) {
  return detail::Joined({"摘要只有 ", std::to_string(digits), " 位十六进制数字，", kind.Name,
                         " 摘要应为 ", std::to_string(kind.Digits), " 位"});
}
inline std::string DigestTooLong(std::size_t digits, const TDigestKindInfo& kind) {
  return detail::Joined({"摘要有 ", std::to_string(digits), " 位十六进制数字，", kind.Name,
                         " 摘要应为 ", std::to_string(kind.Digits), " 位"});
}
inline constexpr std::string_view LoneBackslash =
    "文件名以单独的反斜杠结尾（转义的行中反斜杠应写作 \\\\）";
inline std::string InvalidEscape(std::string_view shown) {
  return detail::Joined({"文件名中的转义无效：反斜杠后是", shown, "，只能是 \\、n 或 r"});
}
inline constexpr std::string_view EmptyName = "文件名为空";
inline std::string TagWithoutName(const TDigestKindInfo& kind) {
  return detail::Joined({"“", kind.Tag, "”后应为“ (文件名) = 摘要”"});
}
inline constexpr std::string_view TagWithoutClose = "缺少文件名后的“)”";
inline constexpr std::string_view TagWithoutDigest = "文件名后的“)”之后应为“= 摘要”";
inline constexpr std::string_view LineTooLong = "行太长（超过 64 KiB），不像校验清单中的一行";
// Every kind's name, with its digits where `digits` is set: "MD5、SHA-1…或
// SHA-512", "MD5（32 位）、…".
inline std::string KindNames(bool digits = false) {
  std::string names;
  for (std::size_t i = 0; i < DigestKinds.size(); ++i) {
    const TDigestKindInfo& kind = DigestKinds[i];
    names += i == 0 ? "" : i + 1 == DigestKinds.size() ? " 或 " : "、";
    names += kind.Name;
    if (digits) {
      names += Remark(std::to_string(kind.Digits) + " 位");
    }
  }
  return names;
}
inline constexpr std::string_view LineNotRecognised =
    "无法识别：行应以十六进制的摘要或“SHA256 (”这样的算法标记开头";
inline std::string DigestOfNoKind(std::size_t digits) {
  return detail::Joined({"摘要有 ", std::to_string(digits), " 位十六进制数字，不是 ",
                         KindNames(true), " 摘要的长度"});
}
inline constexpr std::string_view BadSeparator =
    "摘要后应为两个空格（文本方式）或一个空格加“*”（二进制方式），再接文件名";
// A list's error, for the user: "第 3 行：…".
inline std::string LineProblem(std::size_t line, std::string_view problem) {
  return detail::Joined({LineName(line), "：", problem});
}
// Why the entries cannot be written as a list; a fault of the caller's.
inline std::string CannotWriteList(std::string_view reason) {
  return detail::Joined({"无法写入校验清单：", reason});
}

// Under 应为, when a pasted line names a file that is not there: neither as
// a full path nor in the folder of the last list or file chosen.
inline std::string PastedNameNotFound(std::string_view name) {
  return detail::Joined({"找不到粘贴行中的文件“", name, "”：请在“文件”中选择它"});
}

// What the Windows tools print round a digest, which 应为 reads: certutil's
// first line on a Chinese Windows ("MD5 的 NAME 哈希:"), and the full-width
// colon people write after "MD5" as after any word.
inline constexpr std::string_view CertUtilChineseStart = " 的 ";
inline constexpr std::string_view CertUtilChineseEnd = " 哈希";
inline constexpr std::string_view FullWidthColon = "：";

// Why the check page's 应为 field holds no digest.
// Under the expected-digest field, when the clipboard filled it, or held a
// digest of another kind.
inline std::string FromClipboard(const TDigestKindInfo& kind) {
  constexpr std::string_view Filled = "已从剪贴板填入";
  return kind.Kind == TDigestKind::Md5 ? std::string(Filled)
                                       : detail::Joined({Filled, Remark(kind.Name)});
}
inline std::string ClipboardKindNotTaken(std::size_t digits, std::string_view algorithm) {
  return detail::Joined({"剪贴板中是 ", std::to_string(digits), " 位的摘要（", algorithm,
                         "？），本页不校验这种摘要，未填入"});
}
// SHA-224's digits, which no kind of the page's has.
inline constexpr std::size_t Sha224Digits = 56;
inline std::string ExpectedEmpty() {
  return detail::Joined({"应为的摘要为空：请填写 ", KindNames(), " 摘要的十六进制数字"});
}
// The line under the field once it holds a digest of a kind other than
// MD5, the page's first: which kind the file will be checked by.
inline std::string KindTaken(const TDigestKindInfo& kind) {
  return detail::Joined({"按 ", kind.Name, " 校验"});
}
inline constexpr std::string_view ExpectedNotOneLine =
    "应为的摘要只能是一行：请只粘贴校验清单中的一行";

// The choices of the check page's dialog for a list, the first chosen. Each
// ends in the patterns it matches, in brackets and as Windows writes them:
// ';' between them, and "*.*" for every name, with a dot or without. The
// lists' patterns are every name the page takes for a list, of every kind
// and of the lists that mix kinds, so the first word names no kind (the
// dialogs match them in any case; core_tests hold them to the kinds' list
// names).
inline constexpr std::string_view ListFileFilter =
    "校验文件 (*.md5;*.sha1;*.sha256;*.sha384;*.sha512;*.md5sum;*.sha1sum;*.sha256sum;*.sha384sum;"
    "*.sha512sum;*.md5sums;*.sha1sums;*.sha256sums;*.sha384sums;*.sha512sums;MD5SUMS;SHA1SUMS;"
    "SHA256SUMS;SHA384SUMS;SHA512SUMS;MD5SUM;SHA1SUM;SHA256SUM;SHA384SUM;SHA512SUM;md5sums.txt;"
    "sha1sums.txt;sha256sums.txt;sha384sums.txt;sha512sums.txt;md5sum.txt;sha1sum.txt;"
    "sha256sum.txt;sha384sum.txt;sha512sum.txt;CHECKSUM;CHECKSUMS;checksums.txt;*-CHECKSUM;"
    "*-CHECKSUMS)";
inline constexpr std::string_view AllFilesFilter = "所有文件 (*.*)";
// The choices of the dialog that saves a list: a list is saved as "*.md5".
// The save dialog's question before a list is replaced: it names the file
// that will be replaced, the link's target when a link was chosen.
inline std::string ReplaceListQuestion(std::string_view target) {
  return detail::Joined({"“", target, "”已存在。要替换它吗？"});
}
inline std::string SavedListFilter(const TDigestKindInfo& kind) {
  return detail::Joined({kind.Name, " 校验文件 (*.", SavedListSuffix(kind), ")"});
}

// A verdict of a digest other than MD5 names its kind: after the heading's
// word, and before the expected digest in its words; a digest too long for
// its line has what is left out of it shown as an ellipsis.
inline std::string KindHeading(std::string_view heading, std::string_view kind) {
  return detail::Joined({heading, Remark(kind)});
}
inline std::string KindVerdictOpening(std::string_view word, std::string_view path,
                                      std::string_view kind, std::string_view expected) {
  return detail::Joined({word, "：", path, "。", kind, " ", ExpectedLabel, " ", expected});
}
inline constexpr std::string_view LeftOutDigits = "…";

// The input method the path box and the log ask for, by the description the
// system gives it (core/input_method.h).
inline constexpr std::string_view FieldInputMethod = "中文 (简体) - 谷歌拼音输入法";

}  // namespace core::texts
