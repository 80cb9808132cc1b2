// MarluneMD5验证工具: start-up and shutdown.
#include <application.h>
#include <md5_test_main.h>

int main(int argc, char* argv[]) {
  platform::TApplication application(argc, argv);
  platform::TApplication::SetTitle(QStringLiteral("MarluneMD5验证工具"));
  // Lets the desktop match the window to its menu entry and icon.
  platform::TApplication::setDesktopFileName(QStringLiteral("net.marlune.md5test"));
  TMain Main;
  Main.show();
  return platform::TApplication::exec();
}
