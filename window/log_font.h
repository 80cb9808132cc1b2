// The log's font: one in which the paths and digests stand in even columns.
#pragma once

#include <QFont>
#include <QList>

// True where the characters of paths and digests (hex digits, letters, / . - _
// and the blank) all advance by the same width in `font` as it is drawn. This
// is what the user sees; a font's own fixed-pitch flag is not (fontconfig
// reports Noto Sans Mono as proportional, though its advances are equal).
bool ShowsInEvenColumns(const QFont& font);

// The first of `candidates` that shows in even columns; the last where none does.
QFont FirstEvenFont(const QList<QFont>& candidates);

// The log's font at `pixelSize`: the first that shows in even columns of
// Courier New, the system's fixed font, DejaVu Sans Mono, Liberation Mono and
// Noto Sans Mono (the named ones where installed), else whatever the desktop
// calls monospace.
QFont LogFont(int pixelSize);
