// Dispatching Qt's pending events from inside a long command.
#include "window/event_dispatch.h"

#include <QCoreApplication>

namespace window {
namespace {

std::function<void()>& BeforeDispatch() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void ProcessMessages() {
  if (BeforeDispatch()) {
    BeforeDispatch()();
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SetBeforeDispatch(std::function<void()> hook) {
  BeforeDispatch() = std::move(hook);
}

}  // namespace window
