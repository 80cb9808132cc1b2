// The check page's commands, drawn on any window's TCheckDisplay: one
// file against one expected digest, a checksum list checked name by name, and
// the digests of this run saved as a list that md5sum checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/check_display.h"
#include "core/check_result.h"
#include "core/checksum_list.h"
#include "core/digest_value.h"
#include "core/list_paths.h"
#include "core/view.h"

namespace core {

// The file command and the pool's outcome stay in the unit: a window that
// draws the page needs neither, nor the pool's threads.
class TCommands;
struct TFileOutcome;

struct TCheckCounts {
  std::size_t Match = 0;
  std::size_t Mismatch = 0;
  std::size_t Missing = 0;
  std::size_t Unreadable = 0;
  std::size_t Malformed = 0;
  void Add(TCheckResult result);
};

// The page's summary line, also the one the log gets after the list's path.
std::string CountsText(const TCheckCounts& counts);

// A listed name as its row shows it: platform::DisplayName's, made at once
// for a name of printable ASCII.
std::string ListedName(std::string_view name, TPathStyle style);

// A listed file's row once the pool has read it at `path`: the outcome
// against the entry's digest. An outcome that tells no digest is never a
// match.
void FinishRow(TCheckRow& row, const std::string& path, const TChecksumEntry& entry,
               const TFileOutcome& outcome);
void FinishRow(TCheckRow& row, const std::string& path, const TDigestValue& expected,
               const TFileOutcome& outcome);

class TCheckCommands {
 public:
  // `page` is what the commands draw on, `state` hears what they do to the
  // page's state.
  TCheckCommands(TCommands& commands, TView& view, TCheckDisplay& page, TCheckState& state,
                 TPathStyle style = NativePathStyle)
      : Commands(commands), View(view), Page(page), State(state), Style(style) {}
  TCheckCommands(const TCheckCommands&) = delete;
  TCheckCommands& operator=(const TCheckCommands&) = delete;

  // The expected-digest field or the path box changed: says under the field
  // what is wrong with it (nothing while it is blank), fills an empty path box
  // with the file a newly pasted list line names, where there is one (else
  // says that it was not found), and offers Verify only for a digest and a
  // path.
  void FieldsChanged(const std::string& field, const std::string& path);
  // Digests the file with the file command (the path box read as the file
  // page reads it: quotes and file:// URLs stand for their file), logs its
  // entry and the verdict,
  // and shows the verdict. A file that is not there shows its verdict alone;
  // one that cannot be read its verdict and then the failure, as on the file
  // page. A verdict is shown
  // only while the fields still hold what was verified: they may be edited
  // while a long file is read, and the verdict would then stand beside a
  // digest or a file it is not about.
  void VerifyClick(const std::string& field, const std::string& path);
  // Reads the list at `listPath` and checks every listed name in the list's
  // folder, as `md5sum -c` run there does; the log gets one summary line.
  void CheckList(const std::string& listPath);
  // Ends a running check after the file being read.
  void StopClick() { StopRequested = true; }
  bool Checking() const { return Running; }
  // A drop onto the page: its first name is checked as a list when it is
  // named like one; two files are compared; else the first becomes the file
  // to verify, and the line under the field says that the rest were not used.
  void Drop(const std::vector<std::string>& names, const std::string& field);
  // Writes every file digested since the window opened to `path` as md5sum
  // writes a list: names under the list's folder relative to it, the others
  // absolute. A file whose latest check came out 不一致 or 无法读取 is left
  // out, and the log line says how many were. The list is of one kind, the
  // one its name tells or else the first of SaveKinds(); a file whose latest
  // digest is of another is left out too.
  void SaveList(const std::string& path);

  // A file chosen for the path box (Browse, a drop): a pasted line's relative
  // name is looked up in its folder from now on.
  void NoteChosenFile(const std::string& path);

  // Whether a file's name says it is a checksum list, in any case: one of the
  // names its kind's lists go by ("MD5SUMS", "*.md5"...).
  static bool IsChecksumListName(std::string_view path, TPathStyle style = NativePathStyle);
  // The kind a list's name says its lines are of ("SHA256SUMS", "*.md5");
  // none for a name of every kind's lists ("CHECKSUM") or of none.
  static std::optional<TDigestKind> ListNameKind(std::string_view path,
                                                 TPathStyle style = NativePathStyle);
  // The kinds a saved list may be written in now, the one it is saved in
  // when its name tells none first.
  std::vector<TDigestKind> SaveKinds() const;

 private:
  // The file a pasted line's name stands for, if there is one: a full path as
  // it is, a relative one in the folder of the last list or file chosen.
  std::string FindNamed(const std::string& name) const;
  // Digests a file for a verdict: its digest, or none for a file that is
  // not there (the verdict then says so). A file that cannot be read has its
  // verdict filled in, `failing` called and the failure thrown.
  std::optional<TDigestValue> DigestForCheck(const std::string& path, TVerdict& verdict,
                                             const std::function<void()>& failing);
  // The verdict in the page's arrangement for it: one file's, or two files'.
  void ShowVerdict(const TVerdict& verdict);
  // Two files dropped together, digested and logged as a drop's are, and
  // the pair's verdict: whether their digests are the same.
  void ComparePair(const std::string& first, const std::string& second);
  // A row or a verdict, as a saved list goes by it: 一致 takes the file back
  // in, 不一致 and 无法读取 leave it out; 缺失 and a malformed line tell
  // nothing of a digest.
  void NoteCheck(const std::string& path, TCheckResult result);
  // The row of a file once the pool has read it.
  void Finish(TCheckRow& row, const std::string& path, const TDigestValue& expected,
              const TFileOutcome& outcome);
  // One list's check, in its steps.
  struct TListCheck;

  TCommands& Commands;
  TView& View;
  TCheckDisplay& Page;
  TCheckState& State;
  // The fields as FieldsChanged last heard of them, and how often it has.
  std::string ShownField;
  std::string ShownPath;
  std::uint64_t FieldReports = 0;
  // Where the user's files were last: the last list's folder or a chosen file's.
  std::string LastFolder;
  TPathStyle Style;
  bool Running = false;
  bool StopRequested = false;
};

}  // namespace core
