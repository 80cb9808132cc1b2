// The main window's controls as the Qt form lays them out, at 96 dpi: where
// each sits, on which page, and its text. The Win32 window scales these by the
// monitor's density; a Linux test holds them equal to window/md5_test_main.ui.
#pragma once

#include <string_view>

namespace form {

// What a control's position is measured from: the window's client area, or
// the display area of one of the tab control's pages.
enum class TParent { Window, TabFile, TabTestSuite, TabTimeTrial, TabCheck };

enum class TKind { Tabs, Label, Edit, Button, Progress, Log, Table };

struct TRect {
  int X;
  int Y;
  int Width;
  int Height;
};

struct TControl {
  std::string_view Name;
  TKind Kind;
  TParent Parent;
  TRect Rect;
  // The caption, label or initial text; empty for none.
  std::string_view Text;
  // Characters a field takes; 0 for no limit of its own.
  int MaxLength = 0;
  // The grey hint an empty field shows; empty for none.
  std::string_view Placeholder = {};
  // Whether it takes input from the start; the commands enable the others.
  bool Enabled = true;
};

// The client area.
inline constexpr int ClientWidth = 417;
inline constexpr int ClientHeight = 369;

// The pages, in the order of their tabs.
struct TPage {
  std::string_view Name;
  TParent Parent;
  std::string_view Title;
};
inline constexpr TPage Pages[] = {
    {"TabFile", TParent::TabFile, "MD5文件"},
    {"TabTestSuite", TParent::TabTestSuite, "RFC 1321测试"},
    {"TabTimeTrial", TParent::TabTimeTrial, "速度测试"},
    {"TabCheck", TParent::TabCheck, "校验"},
};

// Every control, the order also being the order of the keyboard focus among
// those that take it.
inline constexpr TControl Controls[] = {
    {"Pages", TKind::Tabs, TParent::Window, {8, 8, 401, 322}, ""},
    {"FLabel", TKind::Label, TParent::TabFile, {8, 8, 26, 13}, "文件"},
    {"FEdit", TKind::Edit, TParent::TabFile, {64, 8, 169, 21}, ""},
    {"FSelect", TKind::Button, TParent::TabFile, {240, 7, 65, 23}, "浏览..."},
    {"FDigest", TKind::Button, TParent::TabFile, {320, 7, 65, 23}, "验证"},
    {"ProgressBarCurrent", TKind::Progress, TParent::TabFile, {8, 32, 377, 25}, ""},
    {"TSLabel",
     TKind::Label,
     TParent::TabTestSuite,
     {8, 8, 305, 49},
     "计\u2060算RFC "
     "1321附\u2060录A."
     "\u20605中七\u2060个测\u2060试字\u2060符\u2060串的MD5值，结\u2060果写\u2060入下\u2060方记"
     "\u2060录。"},
    {"TSExecute", TKind::Button, TParent::TabTestSuite, {320, 7, 65, 23}, "执行"},
    {"TTBlockLengthLabel", TKind::Label, TParent::TabTimeTrial, {8, 10, 48, 17}, "块长度"},
    {"TTBlockLength", TKind::Edit, TParent::TabTimeTrial, {64, 8, 89, 21}, "65536", 10},
    {"TTBlockCountLabel", TKind::Label, TParent::TabTimeTrial, {168, 10, 32, 17}, "块数"},
    {"TTBlockCount", TKind::Edit, TParent::TabTimeTrial, {208, 8, 97, 21}, "1000", 10},
    {"TTStart", TKind::Button, TParent::TabTimeTrial, {320, 7, 65, 23}, "开始"},
    {"TTHint",
     TKind::Label,
     TParent::TabTimeTrial,
     {8, 36, 377, 17},
     "块长度与块数之积最多为2147483647字节。"},
    {"CExpectedLabel", TKind::Label, TParent::TabCheck, {8, 10, 48, 17}, "应为"},
    {"CExpected",
     TKind::Edit,
     TParent::TabCheck,
     {64, 8, 321, 21},
     "",
     0,
     "32位MD5值，或从校验清单粘贴一行"},
    {"CExpectedProblem", TKind::Label, TParent::TabCheck, {64, 30, 321, 15}, ""},
    {"CPathLabel", TKind::Label, TParent::TabCheck, {8, 49, 48, 17}, "文件"},
    {"CEdit", TKind::Edit, TParent::TabCheck, {64, 47, 169, 21}, ""},
    {"CSelect", TKind::Button, TParent::TabCheck, {240, 46, 65, 23}, "浏览..."},
    {"CVerify", TKind::Button, TParent::TabCheck, {320, 46, 65, 23}, "验证", 0, "", false},
    {"CProgress", TKind::Progress, TParent::TabCheck, {8, 73, 377, 8}, ""},
    {"CVerdict", TKind::Label, TParent::TabCheck, {8, 85, 104, 40}, ""},
    {"CDigests", TKind::Label, TParent::TabCheck, {116, 85, 269, 40}, ""},
    {"CListSelect", TKind::Button, TParent::TabCheck, {8, 131, 113, 23}, "打开摘要文件..."},
    {"CStop", TKind::Button, TParent::TabCheck, {128, 131, 65, 23}, "停止", 0, "", false},
    {"CSave", TKind::Button, TParent::TabCheck, {272, 131, 113, 23}, "保存摘要文件..."},
    {"CTable", TKind::Table, TParent::TabCheck, {8, 159, 377, 110}, ""},
    {"CSummary", TKind::Label, TParent::TabCheck, {8, 272, 377, 17}, ""},
    {"Display", TKind::Log, TParent::Window, {20, 96, 377, 222}, ""},
    {"ButtonClear", TKind::Button, TParent::Window, {8, 338, 65, 23}, "清除"},
    {"ButtonClose", TKind::Button, TParent::Window, {344, 338, 65, 23}, "关闭"},
};

}  // namespace form
