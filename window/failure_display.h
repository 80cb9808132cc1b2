// How a failure reaches the user: one message box, then back to the event loop.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <string>

namespace platform {

// Shows a failure: the caption and the text, full stop already applied.
using FailureDisplay = std::function<void(const QString& title, const QString& text)>;

// Shows a failure's message: critical icon, one OK button, the application's
// title as caption, modal for the whole application. The full-stop rule is
// applied here.
void ShowFailure(const std::string& message);

// Replaces the message box, so tests see the text without a modal box. An
// empty display restores the box.
void SetFailureDisplay(FailureDisplay display);

// Runs a handler; a failure it raises is shown and goes no further, so that it
// never unwinds through Qt's frames and the event loop goes on.
template <typename Handler>
void RunGuarded(Handler&& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& failure) {
    ShowFailure(failure.what());
  } catch (...) {
    ShowFailure("Unknown failure");
  }
}

}  // namespace platform
