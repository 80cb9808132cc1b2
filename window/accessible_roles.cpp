#include "window/accessible_roles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

#include "core/form.h"
#include "window/md5_test_main.h"

namespace window {
namespace {

// A plain top-level QWidget is a "filler" to Qt; the main window is a frame
// (AT-SPI's role for QAccessible::Window), so that a screen reader names the
// window it enters and reports its activation.
class TWindowAccessible : public QAccessibleWidget {
 public:
  explicit TWindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

  // The caption, also while minimised, where Qt would give the icon's text.
  QString text(QAccessible::Text text) const override {
    if (text == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return widget()->windowTitle();
    }
    return QAccessibleWidget::text(text);
  }
};

// The verdict label. Qt 6.4 has no announcement for AT-SPI, and Orca speaks a
// changed name, description or text only of the object that has the focus,
// which after Enter is the field typed into. What Orca speaks wherever the
// focus is, is a notification that shows (object:state-changed:showing); so
// the verdict is one. While it shows a verdict it is named by the verdict's
// description, which holds the word, the file, both digests and the digit
// where they part; else by its own name, which says what shows there. Qt
// shows it too whenever its page comes up, which tells the verdict again.
class TVerdictAccessible : public QAccessibleWidget {
 public:
  explicit TVerdictAccessible(QLabel* label)
      : QAccessibleWidget(label, QAccessible::Notification) {}

  QString text(QAccessible::Text text) const override {
    const QString description = widget()->accessibleDescription();
    if (text == QAccessible::Name && !description.isEmpty()) {
      return description;
    }
    return QAccessibleWidget::text(text);
  }
};

QAccessibleInterface* Interface(const QString& className, QObject* object) {
  if (className == QLatin1String(TMain::staticMetaObject.className())) {
    return new TWindowAccessible(static_cast<QWidget*>(object));
  }
  const std::string_view verdict = core::form::Control(core::form::TId::CVerdict).Name;
  if (className == QLatin1String("QLabel") &&
      object->objectName() ==
          QLatin1String(verdict.data(), static_cast<qsizetype>(verdict.size()))) {
    return new TVerdictAccessible(static_cast<QLabel*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
  // Qt adds a factory once, however often it is asked.
  QAccessible::installFactory(Interface);
}

void AnnounceVerdict(QWidget* verdict) {
  // The name follows the description, which was set after the text.
  QAccessibleEvent named(verdict, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
  QAccessibleEvent shown(verdict, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

}  // namespace window
