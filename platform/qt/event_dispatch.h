// Dispatching pending events from inside a long command, and the quit request.
#pragma once

#include <functional>

namespace platform {

// Handles every pending event on this thread, then returns. A quit request
// among them is recorded and does not end the call.
void ProcessMessages();

// Runs before each ProcessMessages, so tests can queue events that the
// dispatch then handles, as a user's clicks would arrive. Empty: nothing.
void SetBeforeDispatch(std::function<void()> hook);

// Records a quit request: the main event loop ends once control is back in it;
// nested dispatches go on.
void RequestQuit();
bool QuitRequested();
void ResetQuitRequest();

}  // namespace platform
