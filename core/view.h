// What the window's commands need of a window, whatever toolkit draws it.
#pragma once

#include <string>

namespace core {

class TView {
 public:
  virtual ~TView() = default;

  // Adds an entry at the end of the log, on a new line; each CR LF inside it
  // begins a further line, and an empty entry adds an empty line. UTF-8.
  virtual void LogAdd(const std::string& entry) = 0;
  // The log's lines; 0 for an empty log.
  virtual int LogCount() const = 0;
  virtual void LogClear() = 0;
  // The progress bar, 0 to 100.
  virtual void SetPosition(int position) = 0;
  // Handles every pending message, then returns. A command of this window may
  // run inside it.
  virtual void ProcessMessages() = 0;
  // The hourglass over every window of the program, on or off: one value, not
  // a count.
  virtual void SetBusyCursor(bool busy) = 0;
  // Shows a failure's message in the failure box and returns once the user has
  // closed it. UTF-8, full stop not yet applied.
  virtual void ShowFailure(const std::string& message) = 0;
  // Ends the program's main loop: the outermost command has returned after a
  // close was asked for.
  virtual void Quit() = 0;
};

}  // namespace core
