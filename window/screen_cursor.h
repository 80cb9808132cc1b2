// The busy cursor as one value, not a count: a nested command that resets it
// ends the hourglass for everyone, and setting it twice changes nothing.
#pragma once

namespace window {

enum class TCursor { crDefault = 0, crHourGlass = -11 };

void SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();

}  // namespace window
