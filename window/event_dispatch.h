// Dispatching pending events from inside a long command.
#pragma once

#include <functional>

namespace window {

// Handles every pending event on this thread, then returns. A quit request
// among them is recorded and does not end the call.
void ProcessMessages();

// Runs before each ProcessMessages, so tests can queue events that the
// dispatch then handles, as a user's clicks would arrive. Empty: nothing.
void SetBeforeDispatch(std::function<void()> hook);

}  // namespace window
