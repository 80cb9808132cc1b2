// Which keyboard layout the fields that take Chinese make active.
#include "core/input_method.h"

#include <algorithm>

namespace core {

std::optional<std::uintptr_t> LayoutFor(const TInputLayouts& system, bool entering) {
  if (!system.FarEast) {
    return std::nullopt;
  }
  if (entering) {
    // The whole description: another input method's may begin alike.
    const auto named =
        std::find_if(system.Loaded.begin(), system.Loaded.end(), [](const TKeyboardLayout& layout) {
          return layout.Description == texts::FieldInputMethod;
        });
    if (named != system.Loaded.end()) {
      return named->Handle;
    }
  }
  return system.Default;
}

}  // namespace core
