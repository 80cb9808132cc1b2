// The check page's words as every window shows them: a result's word, mark
// and colour, and a verdict as a screen reader hears it and as the page
// draws it.
#include "core/check_result.h"

#include <algorithm>

#include "core/texts.h"

namespace core {

// Malformed leaves the switch and shares the final return with a value outside the enumerators, so
// each call returns a word. With no default label, a compiler that checks switches can point out
// an enumerator added later.
std::string_view ResultWord(TCheckResult result) {
  switch (result) {
    case TCheckResult::Match:
      return texts::MatchWord;
    case TCheckResult::Mismatch:
      return texts::MismatchWord;
    case TCheckResult::Missing:
      return texts::MissingWord;
    case TCheckResult::Unreadable:
      return texts::UnreadableWord;
    case TCheckResult::Malformed:
      break;
  }
  return texts::MalformedWord;
}

// Unreadable and Malformed share one mark, so only the word from ResultWord tells those two apart.
std::string_view ResultMark(TCheckResult result) {
  switch (result) {
    case TCheckResult::Match:
      return texts::MatchMark;
    case TCheckResult::Mismatch:
      return texts::MismatchMark;
    case TCheckResult::Missing:
      return texts::MissingMark;
    case TCheckResult::Unreadable:
    case TCheckResult::Malformed:
      break;
  }
  return texts::UnreadableMark;
}

// Missing, Unreadable and Malformed fall through to one shared colour, as none of them is the
// outcome of comparing two digests.
TColour ResultColour(TCheckResult result) {
  switch (result) {
    case TCheckResult::Match:
      return {0x1b, 0x7a, 0x2e};
    case TCheckResult::Mismatch:
      return {0xc0, 0x1c, 0x28};
    case TCheckResult::Missing:
    case TCheckResult::Unreadable:
    case TCheckResult::Malformed:
      break;
  }
  return {0xa3, 0x55, 0x00};
}

// The comparison is by character, so hex in another case counts as different. A string that is the
// start of the other differs at its own length: "ab" against "abc" gives 2, an index past the end
// of the shorter one.
int FirstDifference(std::string_view expected, std::string_view computed) {
  // The form with both end iterators stops at the shorter string; the one without the second end
  // would read past a shorter `computed`.
  const auto [left, right] =
      std::mismatch(expected.begin(), expected.end(), computed.begin(), computed.end());
  if (left == expected.end() && right == computed.end()) {
    return -1;
  }
  return static_cast<int>(left - expected.begin());
}

// SecondPath alone decides between the two-file wording and the one-file wording. Each clause
// after the opening is added only when its field is filled, so a file that was not read yields no
// empty digest clause.
std::string VerdictDescription(const TVerdict& verdict) {
  if (!verdict.SecondPath.empty()) {
    // Two files: each digest named by its file, where the file was read.
    std::string text =
        texts::PairOpening(ResultWord(verdict.Result), verdict.Path, verdict.SecondPath);
    if (!verdict.Expected.empty()) {
      text += texts::PairDigestClause(verdict.Path, verdict.Expected);
    }
    if (!verdict.Computed.empty()) {  // read after the first
      text += texts::PairSecondDigestClause(verdict.SecondPath, verdict.Computed);
    }
    // FirstDifference of a digest against an empty string is 0, so the index alone could announce
    // a difference at digit 1 where nothing was computed. The index counts from 0 and the spoken
    // text from 1, hence the added one.
    if (verdict.FirstDifference >= 0 && !verdict.Computed.empty()) {
      text += texts::FirstDifferenceClause(static_cast<std::size_t>(verdict.FirstDifference) + 1);
    }
    if (!verdict.Reason.empty()) {
      // The files are read in turn: the first one not read is the one.
      const std::string& unread = verdict.Expected.empty() ? verdict.Path : verdict.SecondPath;
      text += texts::ReasonSentence(texts::NamedReason(unread, verdict.Reason));
    }
    return text;
  }
  // For a malformed line Path holds the line's name, not a file's, and the digests are left
  // unused.
  if (verdict.Result == TCheckResult::Malformed) {
    return texts::LineVerdictOpening(ResultWord(verdict.Result), verdict.Path) +
           texts::ReasonSentence(verdict.Reason);
  }
  std::string text =
      verdict.Kind == TDigestKind::Md5
          ? texts::VerdictOpening(ResultWord(verdict.Result), verdict.Path, verdict.Expected)
          : texts::KindVerdictOpening(ResultWord(verdict.Result), verdict.Path,
                                      KindInfo(verdict.Kind).Name, verdict.Expected);
  if (!verdict.Computed.empty()) {
    text += texts::ComputedClause(verdict.Computed);
  }
  if (verdict.FirstDifference >= 0 && !verdict.Computed.empty()) {
    text += texts::FirstDifferenceClause(static_cast<std::size_t>(verdict.FirstDifference) + 1);
  }
  if (!verdict.Reason.empty()) {
    text += texts::ReasonSentence(verdict.Reason);
  }
  return text;
}

std::string ResultText(TCheckResult result) {
  // The views are turned into strings first because `+` does not join a string with a string_view.
  return std::string(ResultMark(result)) + " " + std::string(ResultWord(result));
}

// Lines keep their labels as views, so a label must outlive the returned looks; only the constants
// in texts and empty labels are passed here. A pair keeps the defaults for Wide and HeadingPixels.
TVerdictLooks VerdictLooks(const TVerdict& verdict) {
  using TKind = TVerdictLine::TKind;
  const int marked = verdict.FirstDifference;
  // A digest's line, or where there is none the reason, on the line of the
  // first file not read; the files after it have neither.
  const auto digits = [&](std::string_view label, const std::string& hex, bool unread) {
    return !hex.empty() ? TVerdictLine{TKind::Digits, label, hex, marked}
                        : TVerdictLine{TKind::Reason, label, unread ? verdict.Reason : "", -1};
  };
  TVerdictLooks looks{ResultText(verdict.Result), ResultColour(verdict.Result), {}};
  if (verdict.Result == TCheckResult::Malformed) {
    // The place where a kind's name otherwise goes in the heading takes the line's name here.
    looks.Heading = texts::KindHeading(looks.Heading, verdict.Path);
    looks.Lines = {TVerdictLine{TKind::Words, {}, verdict.Reason, -1}};
    looks.Wide = true;
    looks.HeadingPixels = WideVerdictPixels;
    return looks;
  }
  if (verdict.Kind != TDigestKind::Md5) {
    looks.Heading = texts::KindHeading(looks.Heading, KindInfo(verdict.Kind).Name);
  }
  if (verdict.SecondPath.empty()) {
    looks.Lines = {TVerdictLine{TKind::Digits, texts::ExpectedLabel, verdict.Expected, marked},
                   digits(texts::ComputedLabel, verdict.Computed, true)};
    // The form's lines beside the heading are as wide as MD5's digits.
    looks.Wide = KindInfo(verdict.Kind).Digits > KindInfo(TDigestKind::Md5).Digits;
    looks.HeadingPixels = looks.Wide ? WideVerdictPixels : VerdictPixels;
    return looks;
  }
  // If the first file was not read, its line carries the reason and the second file's line stays
  // blank; if only the second was not read, the reason moves to the fourth line. This keeps one
  // reason from showing twice.
  const bool firstRead = !verdict.Expected.empty();
  looks.Lines = {TVerdictLine{TKind::Name, {}, verdict.Path, -1},
                 digits({}, verdict.Expected, true),
                 TVerdictLine{TKind::Name, {}, verdict.SecondPath, -1},
                 digits({}, verdict.Computed, firstRead)};
  return looks;
}

// The wide split relies on the form placing the lines to the right of the heading: with the
// heading at X 10 and lines at X 200, 300 wide, the room is 490 wide.
TVerdictSplit VerdictSplit(const TVerdictLooks& looks) {
  const form::TRect heading = form::Control(form::TId::CVerdict).Rect;
  const form::TRect lines = form::Control(form::TId::CDigests).Rect;
  if (!looks.Wide) {
    return {heading, lines};
  }
  // A line's words take the room two files compared take, which the page
  // keeps for the verdict in every arrangement.
  const bool words = !looks.Lines.empty() && looks.Lines.front().Kind == TVerdictLine::TKind::Words;
  const int height = words ? form::Placement(form::TId::CVerdict, form::TArrangement::Pair)->Height
                           : std::max(heading.Height, lines.Height);
  const form::TRect room{heading.X, heading.Y, lines.X + lines.Width - heading.X, height};
  // The heading takes a fixed strip and the lines get the rest, so the room must be higher than
  // WideHeadingHeight.
  return {{room.X, room.Y, room.Width, WideHeadingHeight},
          {room.X, room.Y + WideHeadingHeight, room.Width, room.Height - WideHeadingHeight}};
}

TShownDigits ShownDigits(std::string_view hex, int marked, std::size_t columns) {
  const std::size_t count = hex.size();
  if (columns >= count) {
    return {std::string(hex), marked};
  }
  // Fewer would leave no digit either side of a cut.
  columns = std::max<std::size_t>(columns, 5);
  const std::string_view cut = texts::LeftOutDigits;
  const std::size_t kept = columns - 1;
  const std::size_t head = (kept + 1) / 2;
  const std::size_t tail = kept - head;
  const auto at = static_cast<std::size_t>(marked);
  // The sign is tested first because a marked of -1 becomes a huge unsigned `at`. One cut is
  // enough when the marked digit lies in the kept start or end: 64 digits in 21 columns keep 10
  // and 10, so digits 10 to 53 are left out.
  if (marked < 0 || at < head || at >= count - tail) {
    TShownDigits shown{
        std::string(hex.substr(0, head)) + std::string(cut) + std::string(hex.substr(count - tail)),
        marked};
    if (marked >= 0 && at >= head) {
      // Moves the mark from the whole digest to the cut text, the cut counting as one character:
      // digit 60 of 64 in 21 columns becomes 10 + 1 + 60 - 54 = 17.
      shown.Marked = static_cast<int>(head + 1 + at - (count - tail));
    }
    return shown;
  }
  // The marked digit in the middle of a run of its neighbours, between a
  // shorter start and end: two cuts.
  const std::size_t digits = columns - 2;
  const std::size_t ends = std::max<std::size_t>(digits / 4, 1);
  const std::size_t run = digits - 2 * ends;
  // The inner min keeps the unsigned subtraction from wrapping. The clamp leaves out at least one
  // digit at each cut. With 64 digits, 21 columns and digit 30 marked, ends is 4, run 11 and
  // runStart 25, so the mark lands at 4 + 1 + 30 - 25 = 10.
  const std::size_t runStart =
      std::clamp(at - std::min(at, run / 2), ends + 1, count - ends - 1 - run);
  return {std::string(hex.substr(0, ends)) + std::string(cut) +
              std::string(hex.substr(runStart, run)) + std::string(cut) +
              std::string(hex.substr(count - ends)),
          static_cast<int>(ends + 1 + at - runStart)};
}

// Type size is given up before digits are. `fits` is asked again for each size and each column
// count tried, so it should be cheap and give the same answer for the same line.
TFittedLines FitVerdictLines(const std::vector<TVerdictLine>& lines, int largest, int smallest,
                             const std::function<bool(int, const TVerdictLine&)>& fits) {
  const auto allFit = [&](int pixels, const std::vector<TVerdictLine>& shown) {
    return std::all_of(shown.begin(), shown.end(), [&](const TVerdictLine& line) {
      return line.Kind == TVerdictLine::TKind::Name || line.Kind == TVerdictLine::TKind::Reason ||
             fits(pixels, line);
    });
  };
  smallest = std::min(smallest, largest);
  // Stops short of `smallest`, since the cutting loop below begins there with the digits still
  // whole. From 13 to 9, this loop tries 13, 12, 11 and 10.
  for (int pixels = largest; pixels > smallest; --pixels) {
    if (allFit(pixels, lines)) {
      return {pixels, lines};
    }
  }
  // Stays 0 when no line holds digits; the cutting loop is then skipped and the lines come back
  // unchanged at the smallest size.
  std::size_t longest = 0;
  for (const TVerdictLine& line : lines) {
    if (line.Kind == TVerdictLine::TKind::Digits) {
      longest = std::max(longest, line.Text.size());
    }
  }
  // Every digest cut to the same columns, so that digit stays under digit.
  std::vector<TVerdictLine> shown = lines;
  for (std::size_t columns = longest; columns > 0; --columns) {
    // Each pass cuts afresh from the whole digits; cutting an already shortened text would count
    // its ellipsis as digits and misplace the mark.
    shown = lines;
    for (TVerdictLine& line : shown) {
      if (line.Kind == TVerdictLine::TKind::Digits) {
        TShownDigits cut = ShownDigits(line.Text, line.Marked, columns);
        line.Text = std::move(cut.Text);
        line.Marked = cut.Marked;
      }
    }
    if (allFit(smallest, shown)) {
      break;
    }
  }
  // When no column count fits, this returns the last and shortest cut tried.
  return {smallest, shown};
}

}  // namespace core
