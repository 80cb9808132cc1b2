// The input method of the fields that take Chinese, the path box and the log:
// which of the system's keyboard layouts to make active as one of them takes
// or loses the focus. The window asks the system for its layouts and makes
// the one chosen here active.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/form.h"
#include "core/texts.h"

namespace core {

// Whether `control` asks for the input method texts::FieldInputMethod.
constexpr bool AsksForInputMethod(form::TId control) {
  return control == form::TId::FEdit || control == form::TId::Display;
}

// A keyboard layout the system has loaded, by the system's handle of it,
// with its input method's description; empty for a layout that is none.
struct TKeyboardLayout {
  std::uintptr_t Handle = 0;
  std::string Description;
};

struct TInputLayouts {
  std::vector<TKeyboardLayout> Loaded;
  // The layout the user had when the program started.
  std::uintptr_t Default = 0;
  // Whether the system's locale is Chinese, Japanese or Korean: elsewhere the
  // layout is the user's own choice, and the fields leave it alone.
  bool FarEast = false;
};

// The layout to make active as such a field takes the focus (`entering`) or
// loses it: texts::FieldInputMethod, where one of the loaded layouts is it,
// else the default layout; on leaving, the default again. None where the
// locale is not Far East.
std::optional<std::uintptr_t> LayoutFor(const TInputLayouts& system, bool entering);

}  // namespace core
