#include "platform/code_page.h"

namespace platform {

std::string AnsiToUtf8(std::string_view bytes) {
  return std::string(bytes);
}

}  // namespace platform
