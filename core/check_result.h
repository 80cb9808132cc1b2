// The check page's words: how a file stood against its digest, the row of a
// checked list, a verdict, and how the page shows them (the word, the mark,
// the colour, the verdict's lines), the same in every window. A front end
// draws these; it decides none of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/digest_value.h"
#include "core/form.h"

namespace core {

// How one file stood against its digest, or what kept a list's line from
// being checked.
enum class TCheckResult : std::uint8_t { Match, Mismatch, Missing, Unreadable, Malformed };

// The word the page shows, and a mark beside it that tells the results apart
// without their colours.
std::string_view ResultWord(TCheckResult result);
std::string_view ResultMark(TCheckResult result);
// The two as the table's cell and the verdict show them: "✔ 一致".
std::string ResultText(TCheckResult result);

// The colour a result is drawn in, the same in every window: green, red, and
// amber for what could not be checked; with the mark beside it, never alone.
struct TColour {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
};
TColour ResultColour(TCheckResult result);
// What is wrong with the expected-digest field is said in a mismatch's colour.
inline TColour ProblemColour() {
  return ResultColour(TCheckResult::Mismatch);
}
// A note under the field that tells what was done for the user (the
// clipboard's digest taken) is no problem: it is drawn in the grey of the
// fields' hints, which still reads on white (5.3 : 1).
inline constexpr TColour HintColour() {
  return {0x6d, 0x6d, 0x6d};
}
// The two kinds of note under the expected-digest field, and their colours.
enum class TNoteKind { Problem, Hint };
inline TColour NoteColour(TNoteKind kind) {
  return kind == TNoteKind::Hint ? HintColour() : ProblemColour();
}

// The ground of the first digit where two digests part; the digit is bold
// and underlined as well, so it stands out without its colour.
inline constexpr TColour MarkedDigitGround{0xff, 0xd5, 0x4f};
// The verdict's type, in pixels at 96 dots per inch: large enough to read at
// a glance. Bold.
inline constexpr int VerdictPixels = 24;
// A digest longer than MD5's needs the room's whole width for its lines: the
// heading then stands above them, in a type that leaves them the room's
// height.
inline constexpr int WideVerdictPixels = 15;
inline constexpr int WideHeadingHeight = 18;
// The smallest type a digest's digits are drawn in, in pixels at 96 dots per
// inch: two lines of SHA-256's 64 digits fit the room's width at it; what
// does not fit at it is cut.
inline constexpr int SmallestDigitPixels = 9;

// One file against one digest, as the page's verdict shows it.
struct TVerdict {
  TCheckResult Result = TCheckResult::Match;
  std::string Path;          // the file as shown: escaped where it must be
  std::string Expected;      // the kind's lowercase hex digits
  std::string Computed;      // the same kind's; empty when the file was not read
  int FirstDifference = -1;  // the first digit, from 0, where the two differ; -1 if none
  std::string Reason;        // why the file was not read
  // Two files compared: the second, shown as Path is; Expected is then the
  // first one's digest, Computed the second's.
  std::string SecondPath;
  // The kind both digests are of: the expected one's, or MD5 for two files.
  TDigestKind Kind = TDigestKind::Md5;
};

// What a screen reader says of the verdict: the result, the file and both
// digests, whole, with their kind where it is not MD5, and where they part.
std::string VerdictDescription(const TVerdict& verdict);

// The first digit, from 0, where two digests differ; -1 when they are equal.
int FirstDifference(std::string_view expected, std::string_view computed);

// One line beside the verdict, in the font of the log where it holds digits.
struct TVerdictLine {
  enum class TKind {
    Name,    // a file's name, cut in its middle where it does not fit
    Digits,  // a digest's digits, the one at Marked standing out
    Reason,  // why a file was not read, cut at its end where it does not fit
    Words,   // what is wrong with a list's line: alone in the lines' room, wrapped over it
  };
  TKind Kind = TKind::Digits;
  std::string_view Label;  // before the text, a space apart; may be empty
  std::string Text;
  int Marked = -1;  // the digit that stands out, from 0; -1 for none
};

// The verdict as the page draws it: the mark and the word in large type and
// the result's colour, and beside them the lines, top to bottom, each as
// high as the others. One file: the expected digest over the computed one
// (or the reason it was not read). Two files: each name over its digest, the
// reason on the line of the first one not read.
// A malformed line of a list names its number in the heading, and what is
// wrong with it under it, wide, wrapped over the room two files take.
// A digest other than MD5 names its kind in the heading. One file's digest
// longer than MD5's, which the lines beside the heading cannot hold, is Wide:
// its lines go under a smaller heading, across the whole room.
struct TVerdictLooks {
  std::string Heading;
  TColour Colour;
  std::vector<TVerdictLine> Lines;
  bool Wide = false;
  int HeadingPixels = VerdictPixels;
};
TVerdictLooks VerdictLooks(const TVerdict& verdict);

// Where the heading and the lines are in the verdict's room, at 96 dpi: the
// form's places beside each other, or a wide verdict's one above the other
// over the room's whole width. Two files compared keep the Pair
// arrangement's places.
struct TVerdictSplit {
  form::TRect Heading;
  form::TRect Lines;
};
TVerdictSplit VerdictSplit(const TVerdictLooks& looks);

// A digest's digits in `columns` columns, an ellipsis taking one for what is
// left out: its middle, or where the marked digit would be left out, either
// side of that digit, so that the digit where two digests part stays shown.
// Marked counts characters of Text; the whole digits where they fit.
struct TShownDigits {
  std::string Text;
  int Marked = -1;
};
TShownDigits ShownDigits(std::string_view hex, int marked, std::size_t columns);

// The lines fitted to their room: the largest type, from `largest` down to
// `smallest` pixels, at which every line fits whole; else the smallest, with
// the digits of each digest cut alike, to the most columns at which every
// line fits. `fits` tells whether a line fits at a size, as its window
// draws it; a line's words, wrapped. Lines of names and reasons are left as
// they are: they cut themselves.
struct TFittedLines {
  int Pixels = 0;
  std::vector<TVerdictLine> Lines;
};
TFittedLines FitVerdictLines(const std::vector<TVerdictLine>& lines, int largest, int smallest,
                             const std::function<bool(int, const TVerdictLine&)>& fits);

// One line of the page's table: a listed name and how it stood.
struct TCheckRow {
  std::string Name;  // as listed, shown escaped; "第 N 行" for a malformed line
  TCheckResult Result = TCheckResult::Match;
  std::string Reason;  // why not read, the digest found, or what is wrong with the line
  // The listed digest and the file's; none where the line has none or the
  // file was not read. Kept as bytes: a list may have millions of rows.
  std::optional<TDigestValue> Expected;
  std::optional<TDigestValue> Computed;
};

}  // namespace core
