#include "event_dispatch.h"

#include <QCoreApplication>

namespace platform {
namespace {

std::function<void()>& BeforeDispatch() {
  static std::function<void()> hook;
  return hook;
}

bool quitRequested = false;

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

void RequestQuit() {
  quitRequested = true;
  QCoreApplication::exit(0);
}

bool QuitRequested() {
  return quitRequested;
}

void ResetQuitRequest() {
  quitRequested = false;
}

}  // namespace platform
