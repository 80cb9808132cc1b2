// MarluneMD5验证工具: start-up and shutdown.
#include "core/texts.h"
#include "window/application.h"
#include "window/md5_test_main.h"

int main(int argc, char* argv[]) {
  platform::TApplication application(argc, argv);
  platform::TApplication::SetTitle(QString::fromUtf8(core::texts::ApplicationTitle.data()));
  // Lets the desktop match the window to its menu entry and icon.
  platform::TApplication::setDesktopFileName(QStringLiteral("net.marlune.md5test"));
  window::TMain Main;
  Main.show();
  return platform::TApplication::exec();
}
