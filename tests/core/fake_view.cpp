// The fake view's records.
#include "fake_view.h"

namespace md5_core_test {

void TFakeView::LogAdd(const std::string& entry) {
  Entries.push_back(entry);
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = entry.find("\r\n", start);
    Lines.push_back(entry.substr(start, end - start));
    if (end == std::string::npos) {
      return;
    }
    start = end + 2;
  }
}

void TFakeView::SetPosition(int position) {
  Position = position;
  Positions.push_back(position);
  DispatchesAtPosition.push_back(Dispatches);
}

void TFakeView::ProcessMessages() {
  ++Dispatches;
  if (OnDispatch) {
    OnDispatch(Dispatches);
  }
}

void TFakeView::SetBusyCursor(bool busy) {
  Busy = busy;
  CursorChanges.push_back(busy);
}

void TFakeView::Quit() {
  if (Quits++ == 0) {
    FailuresBeforeQuit = Failures.size();
  }
}

std::string TFakeView::Text() const {
  std::string text;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    text += (i == 0 ? "" : "\n") + Lines[i];
  }
  return text;
}

}  // namespace md5_core_test
