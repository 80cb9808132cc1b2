// Records the failures the window would have shown, instead of a modal box,
// for the length of a scope.
#pragma once

#include <QStringList>

namespace md5_test_support {

class TFailureCapture {
 public:
  TFailureCapture();
  ~TFailureCapture();
  TFailureCapture(const TFailureCapture&) = delete;
  TFailureCapture& operator=(const TFailureCapture&) = delete;
  QStringList Titles;
  QStringList Texts;
};

}  // namespace md5_test_support
