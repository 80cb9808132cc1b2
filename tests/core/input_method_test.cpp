// The fields' input method chosen from the system's layouts: the one named
// where it is loaded, the default layout otherwise and on leaving, nothing at
// all outside the Far East.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/input_method.h"

namespace {

constexpr std::uintptr_t UnitedStates = 0x04090409;
constexpr std::uintptr_t GooglePinyin = 0xE0210804;
constexpr std::uintptr_t SecondGoogle = 0xE0220804;

// The layouts a row loads, one letter each, in the system's order.
core::TKeyboardLayout Layout(char letter) {
  const std::string named(core::texts::FieldInputMethod);
  switch (letter) {
    case 'E':
      return {UnitedStates, ""};  // a keyboard, no input method
    case 'M':
      return {0xE0080804, "中文 (简体) - 微软拼音输入法"};
    case 'G':
      return {GooglePinyin, named};
    case 'S':
      return {SecondGoogle, named};  // a second with the same name
    default:
      return {SecondGoogle, named + " 2"};  // one whose name begins alike
  }
}

struct TCase {
  const char* Name;
  std::string_view Loaded;
  bool FarEast;
  bool Entering;
  std::optional<std::uintptr_t> Chosen;
};

void PrintTo(const TCase& row, std::ostream* out) {
  *out << row.Name;
}

class InputLayout : public testing::TestWithParam<TCase> {};

TEST_P(InputLayout, IsTheNamedOneWhereLoadedElseTheDefault) {
  const TCase& row = GetParam();
  core::TInputLayouts system;
  for (const char letter : row.Loaded) {
    system.Loaded.push_back(Layout(letter));
  }
  system.Default = UnitedStates;
  system.FarEast = row.FarEast;
  EXPECT_EQ(core::LayoutFor(system, row.Entering), row.Chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputLayout,
    testing::Values(TCase{"EnteringWhereItIsLoaded", "EMG", true, true, GooglePinyin},
                    TCase{"LeavingGivesTheDefaultBack", "EMG", true, false, UnitedStates},
                    TCase{"EnteringWhereItIsNotLoaded", "EM", true, true, UnitedStates},
                    TCase{"EnteringWithNoLayoutTold", "", true, true, UnitedStates},
                    TCase{"ADescriptionThatOnlyBeginsLikeIt", "EP", true, true, UnitedStates},
                    TCase{"TheFirstOfTwoWithTheName", "EGS", true, true, GooglePinyin},
                    TCase{"EnteringOutsideTheFarEast", "EG", false, true, std::nullopt},
                    TCase{"LeavingOutsideTheFarEast", "EG", false, false, std::nullopt}),
    [](const testing::TestParamInfo<TCase>& row) { return std::string(row.param.Name); });

}  // namespace
