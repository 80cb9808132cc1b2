// The check page's words as every window shows them: a result's word, mark
// and colour, and a verdict as a screen reader hears it and as the page
// draws it.
#include "core/check_result.h"

#include <algorithm>

#include "core/texts.h"

namespace core {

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

int FirstDifference(std::string_view expected, std::string_view computed) {
  const auto [left, right] =
      std::mismatch(expected.begin(), expected.end(), computed.begin(), computed.end());
  if (left == expected.end() && right == computed.end()) {
    return -1;
  }
  return static_cast<int>(left - expected.begin());
}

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
  std::string text =
      texts::VerdictOpening(ResultWord(verdict.Result), verdict.Path, verdict.Expected);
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
  return std::string(ResultMark(result)) + " " + std::string(ResultWord(result));
}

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
  if (verdict.SecondPath.empty()) {
    looks.Lines = {TVerdictLine{TKind::Digits, texts::ExpectedLabel, verdict.Expected, marked},
                   digits(texts::ComputedLabel, verdict.Computed, true)};
    return looks;
  }
  const bool firstRead = !verdict.Expected.empty();
  looks.Lines = {TVerdictLine{TKind::Name, {}, verdict.Path, -1},
                 digits({}, verdict.Expected, true),
                 TVerdictLine{TKind::Name, {}, verdict.SecondPath, -1},
                 digits({}, verdict.Computed, firstRead)};
  return looks;
}

}  // namespace core
