#include "window/form_looks.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <algorithm>

namespace {

// Where QLineEdit draws the baseline of its text, from its top: the text line
// is centred in the contents rectangle the style gives the frame.
int LineEditBaseline(const QLineEdit& edit) {
  QStyleOptionFrame frame;
  frame.initFrom(&edit);
  frame.rect = edit.rect();
  frame.lineWidth =
      edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &edit) : 0;
  frame.midLineWidth = 0;
  frame.state |= QStyle::State_Sunken;
  const QRect contents = edit.style()
                             ->subElementRect(QStyle::SE_LineEditContents, &frame, &edit)
                             .marginsRemoved(edit.textMargins());
  const QFontMetrics metrics(edit.font());
  return contents.y() + (contents.height() - metrics.height() + 1) / 2 + metrics.ascent();
}

class TButtonFocusStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !(option->state & State_HasFocus)) {
      return;
    }
    // Inside the bevel, as the Windows look has it, clear of the default frame.
    painter->save();
    QPen pen(option->palette.color(QPalette::ButtonText));
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(3, 3, -4, -4));
    painter->restore();
  }
};

}  // namespace

void AlignBaselines(QLabel& label, const QLineEdit& edit) {
  const QFontMetrics metrics(label.font());
  const int baseline = edit.mapTo(label.parentWidget(), QPoint(0, LineEditBaseline(edit))).y();
  label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label.setGeometry(label.x(), baseline - metrics.ascent(), label.width(),
                    std::max(label.height(), metrics.height()));
}

void ShowButtonFocus(QWidget& window) {
  auto* style = new TButtonFocusStyle;
  style->setParent(&window);
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    button->setStyle(style);
  }
}
