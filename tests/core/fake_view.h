// The one fake view of the commands for every test of them: it only records
// what they do to it: the log's entries and lines, every write of the bar, the
// dispatches, the cursor, the failures and the quits. A hook on each dispatch stands in for the
// user, who may start a further command while one runs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/view.h"

namespace md5_core_test {

class TFakeView : public core::TView {
 public:
  void LogAdd(const std::string& entry) override;
  int LogCount() const override { return static_cast<int>(Lines.size()); }
  void LogClear() override {
    Lines.clear();
    Entries.clear();
  }
  void SetPosition(int position) override;
  void ProcessMessages() override;
  void SetBusyCursor(bool busy) override;
  void ShowFailure(const std::string& message) override { Failures.push_back(message); }
  void Quit() override;

  // The log as one text, its lines joined by "\n".
  std::string Text() const;

  std::vector<std::string> Lines;
  // The entries as the commands gave them, one for each LogAdd.
  std::vector<std::string> Entries;
  // Every write of the bar's position, also of an unchanged value.
  std::vector<int> Positions;
  // The dispatches made before each of those writes.
  std::vector<int> DispatchesAtPosition;
  int Position = 0;
  int Dispatches = 0;
  // Called on each dispatch with its number, counted from 1 over the view's
  // life; may run a nested command.
  std::function<void(int dispatch)> OnDispatch;
  bool Busy = false;
  std::vector<bool> CursorChanges;
  // The failure boxes' messages, full stop not yet applied.
  std::vector<std::string> Failures;
  int Quits = 0;
  // How many failures had been shown when Quit was first called.
  std::size_t FailuresBeforeQuit = 0;
};

// The fake view with the commands on it, and the window's ways of starting
// them: each user action runs as a command, its failures shown.
class TFakeWindow {
 public:
  TFakeView View;
  core::TCommands Commands{View};

  void Verify(const std::string& path) {
    Commands.Run([&] { Commands.FDigestClick(path); });
  }
  void Drop(const std::vector<std::string>& names) {
    Commands.Run([&] { Commands.dragdropfile(names); });
  }
  void Clear() {
    Commands.Run([&] { Commands.ButtonClearClick(); });
  }
  void Close() {
    Commands.Run([&] { Commands.RequestClose(); });
  }
  void Trial(const std::string& blockLength, const std::string& blockCount) {
    Commands.Run([&] { Commands.TTStartFromFields(blockLength, blockCount); });
  }
  void SelfTest() {
    Commands.Run([&] { Commands.TSExecuteClick(); });
  }
};

}  // namespace md5_core_test
