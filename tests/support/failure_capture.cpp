#include "failure_capture.h"

#include "window/failure_display.h"

namespace md5_test_support {

TFailureCapture::TFailureCapture() {
  platform::SetFailureDisplay([this](const QString& title, const QString& text) {
    Titles << title;
    Texts << text;
  });
}

TFailureCapture::~TFailureCapture() {
  platform::SetFailureDisplay({});
}

}  // namespace md5_test_support
