// The window's form: every control by its id, with its kind, the page it
// lies on, where it sits at 96 dpi, and its text. Both front ends make their
// widgets from this list and scale it for the screen's density; nothing here
// knows a toolkit.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace core::form {

// Every control, in the order of the keyboard focus among those that take it.
enum class TId {
  Pages,
  FLabel,
  FEdit,
  FSelect,
  FDigest,
  ProgressBarCurrent,
  TSLabel,
  TSExecute,
  TTBlockLengthLabel,
  TTBlockLength,
  TTBlockCountLabel,
  TTBlockCount,
  TTStart,
  TTHint,
  CExpectedLabel,
  CExpected,
  CExpectedProblem,
  CPathLabel,
  CEdit,
  CSelect,
  CVerify,
  CProgress,
  CStatus,
  CVerdict,
  CDigests,
  CListSelect,
  CStop,
  CSave,
  CTable,
  CProblemsOnly,
  CSummary,
  Display,
  ButtonClear,
  ButtonClose
};
inline constexpr std::size_t ControlCount = static_cast<std::size_t>(TId::ButtonClose) + 1;

// What a control's position is measured from: the window's client area, or
// the display area of one of the tab control's pages.
enum class TParent { Window, TabFile, TabTestSuite, TabTimeTrial, TabCheck };

enum class TKind { Tabs, Label, Edit, Button, CheckBox, Progress, Log, Table };

struct TRect {
  int X;
  int Y;
  int Width;
  int Height;
};

struct TControl {
  TId Id;
  std::string_view Name;  // the name the widget carries, for tests and screen readers
  TKind Kind;
  TParent Parent;
  TRect Rect;
  // The caption, label or initial text; empty for none.
  std::string_view Text;
  // Characters a field takes; 0 for no limit of its own.
  int MaxLength = 0;
  // The grey hint an empty field shows; empty for none.
  std::string_view Placeholder = {};
  // Whether it takes input from the start; the form's rules enable the others.
  bool Enabled = true;
};

// The client area.
inline constexpr int ClientWidth = 417;
inline constexpr int ClientHeight = 369;

// The pages, in the order of their tabs.
enum class TPage { File, TestSuite, TimeTrial, Check };
inline constexpr std::size_t PageCount = static_cast<std::size_t>(TPage::Check) + 1;

struct TPageInfo {
  TPage Page;
  std::string_view Name;
  TParent Parent;
  std::string_view Title;
};
inline constexpr TPageInfo Pages[] = {
    {TPage::File, "TabFile", TParent::TabFile, "MD5文件"},
    {TPage::TestSuite, "TabTestSuite", TParent::TabTestSuite, "RFC 1321测试"},
    {TPage::TimeTrial, "TabTimeTrial", TParent::TabTimeTrial, "速度测试"},
    {TPage::Check, "TabCheck", TParent::TabCheck, "校验"},
};
// A tab for every page, indexed by it.
static_assert(std::size(Pages) == PageCount);
static_assert(
    [] {
      for (std::size_t i = 0; i < PageCount; ++i) {
        if (Pages[i].Page != static_cast<TPage>(i)) {
          return false;
        }
      }
      return true;
    }(),
    "the tabs in the order of TPage");

inline constexpr TControl Controls[] = {
    {TId::Pages, "Pages", TKind::Tabs, TParent::Window, {8, 8, 401, 322}, ""},
    {TId::FLabel, "FLabel", TKind::Label, TParent::TabFile, {8, 8, 26, 13}, "文件"},
    {TId::FEdit, "FEdit", TKind::Edit, TParent::TabFile, {64, 8, 169, 21}, ""},
    {TId::FSelect, "FSelect", TKind::Button, TParent::TabFile, {240, 7, 65, 23}, "浏览..."},
    {TId::FDigest, "FDigest", TKind::Button, TParent::TabFile, {320, 7, 65, 23}, "验证"},
    {TId::ProgressBarCurrent,
     "ProgressBarCurrent",
     TKind::Progress,
     TParent::TabFile,
     {8, 32, 377, 25},
     ""},
    {TId::TSLabel,
     "TSLabel",
     TKind::Label,
     TParent::TabTestSuite,
     {8, 8, 305, 49},
     "计算RFC 1321附录A.5中七个测试字符串的MD5值，结果写入下方记录。"},
    {TId::TSExecute, "TSExecute", TKind::Button, TParent::TabTestSuite, {320, 7, 65, 23}, "执行"},
    {TId::TTBlockLengthLabel,
     "TTBlockLengthLabel",
     TKind::Label,
     TParent::TabTimeTrial,
     {8, 10, 48, 17},
     "块长度"},
    {TId::TTBlockLength,
     "TTBlockLength",
     TKind::Edit,
     TParent::TabTimeTrial,
     {64, 8, 89, 21},
     "65536",
     10},
    {TId::TTBlockCountLabel,
     "TTBlockCountLabel",
     TKind::Label,
     TParent::TabTimeTrial,
     {168, 10, 32, 17},
     "块数"},
    {TId::TTBlockCount,
     "TTBlockCount",
     TKind::Edit,
     TParent::TabTimeTrial,
     {208, 8, 97, 21},
     "1000",
     10},
    {TId::TTStart, "TTStart", TKind::Button, TParent::TabTimeTrial, {320, 7, 65, 23}, "开始"},
    {TId::TTHint,
     "TTHint",
     TKind::Label,
     TParent::TabTimeTrial,
     {8, 36, 377, 17},
     "块长度与块数之积最多为2147483647字节。"},
    {TId::CExpectedLabel,
     "CExpectedLabel",
     TKind::Label,
     TParent::TabCheck,
     {8, 10, 48, 17},
     "应为"},
    {TId::CExpected,
     "CExpected",
     TKind::Edit,
     TParent::TabCheck,
     {64, 8, 321, 21},
     "",
     0,
     "MD5 或 SHA 摘要，或从校验清单粘贴一行"},
    {TId::CExpectedProblem,
     "CExpectedProblem",
     TKind::Label,
     TParent::TabCheck,
     {64, 30, 321, 15},
     ""},
    {TId::CPathLabel, "CPathLabel", TKind::Label, TParent::TabCheck, {8, 49, 48, 17}, "文件"},
    {TId::CEdit, "CEdit", TKind::Edit, TParent::TabCheck, {64, 47, 169, 21}, ""},
    {TId::CSelect, "CSelect", TKind::Button, TParent::TabCheck, {240, 46, 65, 23}, "浏览..."},
    {TId::CVerify,
     "CVerify",
     TKind::Button,
     TParent::TabCheck,
     {320, 46, 65, 23},
     "验证",
     0,
     "",
     false},
    {TId::CProgress, "CProgress", TKind::Progress, TParent::TabCheck, {8, 73, 377, 8}, ""},
    // Shown in the verdict's place while a list is (ListRoom below).
    {TId::CStatus, "CStatus", TKind::Label, TParent::TabCheck, {8, 85, 377, 17}, ""},
    {TId::CVerdict, "CVerdict", TKind::Label, TParent::TabCheck, {8, 85, 104, 40}, ""},
    // As wide as the labelled 32 digits of the widest kind's digest, MD5's.
    {TId::CDigests, "CDigests", TKind::Label, TParent::TabCheck, {116, 85, 269, 40}, ""},
    // The list's buttons and the table stand below the verdict's room as the
    // tallest verdict, two files compared, takes it: they stay where they are
    // whatever the room shows.
    {TId::CListSelect,
     "CListSelect",
     TKind::Button,
     TParent::TabCheck,
     {8, 149, 113, 23},
     "打开摘要文件..."},
    {TId::CStop,
     "CStop",
     TKind::Button,
     TParent::TabCheck,
     {128, 149, 65, 23},
     "停止",
     0,
     "",
     false},
    {TId::CSave, "CSave", TKind::Button, TParent::TabCheck, {272, 149, 113, 23}, "保存摘要文件..."},
    // Its header and four rows whole, which leaves the summary two lines
    // beside the switch under it.
    {TId::CTable, "CTable", TKind::Table, TParent::TabCheck, {8, 177, 377, 87}, ""},
    {TId::CProblemsOnly,
     "CProblemsOnly",
     TKind::CheckBox,
     TParent::TabCheck,
     {289, 271, 96, 19},
     "只显示问题"},
    // Beside the switch while a verdict takes the room: two lines, which
    // hold the longest summary whole (six-digit counts, stopped), broken
    // after a comma; whole in its tip too.
    {TId::CSummary, "CSummary", TKind::Label, TParent::TabCheck, {8, 267, 277, 28}, ""},
    {TId::Display, "Display", TKind::Log, TParent::Window, {20, 96, 377, 222}, ""},
    {TId::ButtonClear, "ButtonClear", TKind::Button, TParent::Window, {8, 338, 65, 23}, "清除"},
    {TId::ButtonClose, "ButtonClose", TKind::Button, TParent::Window, {344, 338, 65, 23}, "关闭"},
};

static_assert(std::size(Controls) == ControlCount);

// The list is indexed by id.
constexpr bool InIdOrder() {
  for (std::size_t i = 0; i < ControlCount; ++i) {
    if (Controls[i].Id != static_cast<TId>(i)) {
      return false;
    }
  }
  return true;
}
static_assert(InIdOrder());

constexpr const TControl& Control(TId id) {
  return Controls[static_cast<std::size_t>(id)];
}

// The page a control lies on; none for the window's own (the tabs, the log
// and the bottom buttons).
constexpr std::optional<TPage> PageOf(TId id) {
  for (const TPageInfo& page : Pages) {
    if (page.Parent == Control(id).Parent) {
      return page.Page;
    }
  }
  return std::nullopt;
}

// Edit boxes, buttons, the switch, the log and the table take the keyboard
// focus; labels, bars and the tabs do not.
constexpr bool TakesFocus(TId id) {
  const TKind kind = Control(id).Kind;
  return kind == TKind::Edit || kind == TKind::Button || kind == TKind::CheckBox ||
         kind == TKind::Log || kind == TKind::Table;
}

// The check page's arrangements, within the verdict's room (the form's
// CVerdict and CDigests, and under them what two files compared take): with
// a verdict (and at the start) the status line is hidden; while a list is
// shown the room goes to the status line and, under it, the list's summary
// over the room's width, on two lines; two files compared need a taller
// verdict, a name above each digest. The list's buttons and the table stand
// where the form has them in every arrangement, so that nothing moves under
// the pointer when a row is opened.
enum class TArrangement { Verdict, List, Pair };

struct TPlacement {
  TId Id;
  std::optional<TRect> Rect;  // none: hidden
};
// One placement a line, as the form's list above has its controls.
// clang-format off
inline constexpr TPlacement VerdictRoom[] = {
    {TId::CStatus, std::nullopt},
};
inline constexpr TPlacement ListRoom[] = {
    {TId::CVerdict, std::nullopt},
    {TId::CDigests, std::nullopt},
    {TId::CStatus, TRect{8, 85, 377, 17}},
    {TId::CSummary, TRect{8, 104, 377, 38}},
};
inline constexpr TPlacement PairRoom[] = {
    {TId::CStatus, std::nullopt},
    {TId::CVerdict, TRect{8, 85, 104, 58}},
    {TId::CDigests, TRect{116, 85, 269, 58}},
};
// clang-format on

constexpr std::span<const TPlacement> Placements(TArrangement arrangement) {
  switch (arrangement) {
    case TArrangement::List:
      return ListRoom;
    case TArrangement::Pair:
      return PairRoom;
    case TArrangement::Verdict:
      break;
  }
  return VerdictRoom;
}

// Where a control is in one of the check page's arrangements; none where
// that arrangement hides it.
constexpr std::optional<TRect> Placement(TId id, TArrangement arrangement) {
  for (const TPlacement& placement : Placements(arrangement)) {
    if (placement.Id == id) {
      return placement.Rect;
    }
  }
  return Control(id).Rect;
}

}  // namespace core::form
