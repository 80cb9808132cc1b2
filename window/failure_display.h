// How a failure reaches the user: one message box, then back to the event loop.
#pragma once

#include <exception>
#include <string>

#include "core/texts.h"

namespace window {

// Shows a failure's message: critical icon, one OK button, the application's
// title as caption, modal for the whole application. The full-stop rule is
// applied here.
void ShowFailure(const std::string& message);

// Runs a handler; a failure it raises is shown and goes no further, so that it
// never unwinds through Qt's frames and the event loop goes on.
template <typename Handler>
void RunGuarded(Handler&& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& failure) {
    ShowFailure(failure.what());
  } catch (...) {
    ShowFailure(std::string(core::texts::UnknownFailure));
  }
}

}  // namespace window
