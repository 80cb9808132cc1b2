// MarluneMD5验证工具: start-up and shutdown.
#include <string>
#include <vector>

#include "core/texts.h"
#include "window/application.h"
#include "window/md5_test_main.h"

int main(int argc, char* argv[]) {
  // The names the program is given, by the desktop or on a command line, as
  // the file system has them. Every argument is a name: Qt is given none of
  // them, so that a file named like one of its options stays a file.
  const std::vector<std::string> names(argv + (argc > 0 ? 1 : 0), argv + argc);
  int qtArgc = argc > 0 ? 1 : 0;
  window::TApplication application(qtArgc, argv);
  window::TApplication::SetTitle(QString::fromUtf8(core::texts::ApplicationTitle.data()));
  // Lets the desktop match the window to its menu entry and icon.
  window::TApplication::setDesktopFileName(QStringLiteral("net.marlune.md5test"));
  window::TMain Main;
  Main.show();
  Main.Model().OpenNames(names);
  return window::TApplication::exec();
}
