// Mends to how the form looks on Qt's styles, applied once the fonts are set.
#pragma once

class QLabel;
class QLineEdit;
class QWidget;

// Moves `label` up or down so that its text stands on the same baseline as the
// text of `edit`, its buddy beside it; the label keeps its left edge and width.
void AlignBaselines(QLabel& label, const QLineEdit& edit);

// Gives the push buttons under `window` a dotted focus frame inside their
// bevel. Qt's Fusion style draws the default button and the focused one
// alike, so the focus on Verify, the default button, could not be seen.
void ShowButtonFocus(QWidget& window);
