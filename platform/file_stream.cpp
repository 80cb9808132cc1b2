// The reading of a TFileStream that both systems share: the loop over the
// device's reads, the test's device hook, and when a short read is a failure.
#include "platform/file_stream.h"

#include "platform/failure_text.h"
#include "platform/file_texts.h"

namespace platform {
namespace {

ReadFunction& CurrentRead() {
  static ReadFunction function;
  return function;
}

}  // namespace

void SetReadFunction(ReadFunction function) {
  CurrentRead() = std::move(function);
}

std::size_t TFileStream::Fill(void* buffer, std::size_t count) {
  std::string failure;
  const DeviceRead device = [&](void* at, std::size_t size) {
    return ReadDevice(at, size, failure);
  };
  const ReadFunction& hook = CurrentRead();
  auto* at = static_cast<char*>(buffer);
  std::size_t filled = 0;
  while (filled < count) {
    const std::size_t asked = count - filled;
    const std::int64_t got = hook ? hook(Position, at, asked, device) : device(at, asked);
    if (got < 0) {
      // A test's device fails without the system saying why.
      throw EReadError(ReadFailure(Path, failure.empty() ? InputOutputErrorText() : failure));
    }
    if (got == 0) {
      break;
    }
    at += got;
    Position += got;
    filled += static_cast<std::size_t>(got);
    // A file's read comes up short where the file ends; ended at the size it
    // was opened with, another read would only say so, and a list of many
    // small files would pay a call for each.
    if (static_cast<std::size_t>(got) < asked && Position == FileSize) {
      break;
    }
  }
  return filled;
}

void TFileStream::Read(void* buffer, std::size_t count) {
  if (Fill(buffer, count) < count) {
    throw EReadError(ReadFailure(Path, EndedEarlyText));
  }
}

std::size_t TFileStream::ReadUpTo(void* buffer, std::size_t count) {
  const std::size_t got = Fill(buffer, count);
  if (got < count && CutShort()) {
    throw EReadError(ReadFailure(Path, EndedEarlyText));
  }
  return got;
}

}  // namespace platform
