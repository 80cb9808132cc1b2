#include "failure_capture.h"

namespace md5_test_support {

core::TFailureDisplay TFailureCapture::Display() {
  return [this](const std::string& caption, const std::string& text) {
    Titles << QString::fromStdString(caption);
    Texts << QString::fromStdString(text);
  };
}

}  // namespace md5_test_support
