// Records the failures a window would have shown in its failure box.
#pragma once

#include <QStringList>

#include "core/form_model.h"

namespace md5_test_support {

class TFailureCapture {
 public:
  // What a window shows in place of its box (TMain::SetFailureDisplay); the
  // capture outlives every window given it.
  core::TFailureDisplay Display();

  QStringList Titles;
  QStringList Texts;
};

}  // namespace md5_test_support
