// The check page's commands against a fake page: verify, lists, drops and saved lists.
#include "core/check_commands.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <errno.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/ascii_text.h"
#include "core/checksum_list.h"
#include "core/commands.h"
#include "core/expected_digest.h"
#include "core/file_pool.h"
#include "core/md5_value.h"
#include "core/texts.h"
#include "failing_device.h"
#include "fake_view.h"
#include "feeding.h"
#include "platform/display_name.h"
#include "platform/file_stream.h"
#include "scoped_tick_source.h"

extern char** environ;

namespace {

using core::TCheckResult;
using md5_core_test::TFakeView;

// The check page, as far as its commands see it: what they draw and what
// they tell of its state.
class TFakeCheckView : public core::TCheckDisplay, public core::TCheckState {
 public:
  std::string Problem;
  core::TNoteKind NoteKind = core::TNoteKind::Hint;  // as no note of the commands is
  bool VerifyEnabled = false;
  std::string Path;
  std::vector<core::TVerdict> Verdicts;
  std::vector<core::TCheckRow> Rows;
  int Batches = 0;
  std::string Summary;
  std::vector<std::string> Statuses;
  std::vector<bool> Checking;

  void ShowExpectedNote(const std::string& note, core::TNoteKind kind) override {
    Problem = note;
    NoteKind = kind;
  }
  void SetVerifyEnabled(bool enabled) override { VerifyEnabled = enabled; }
  void SetPath(const std::string& path) override { Path = path; }
  void ShowVerdict(const core::TVerdict& verdict) override { Verdicts.push_back(verdict); }
  void ClearVerdict() override {}
  void ShowRows(const core::TCheckTable&, core::TRowsChange) override {}
  void Arrange(core::form::TArrangement) override {}
  void ClearRows() override { Rows.clear(); }
  void AddRows(std::vector<core::TCheckRow> rows) override {
    if (!rows.empty()) {
      ++Batches;
    }
    Rows.insert(Rows.end(), rows.begin(), rows.end());
  }
  void ShowSummary(const std::string& summary) override { Summary = summary; }
  void ShowStatus(const std::string& status) override { Statuses.push_back(status); }
  void SetChecking(bool checking) override { Checking.push_back(checking); }
};

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "check_page.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    Path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Writes a file of `size` bytes of a pattern that depends on its name, and
  // gives OpenSSL's digest of it.
  std::string Make(const std::string& name, std::size_t size) const {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
      bytes[i] = static_cast<char>((i * 131 + name.size() * 7 + i / 977) & 0xff);
    }
    std::ofstream(Path / name, std::ios::binary) << bytes;
    return md5_test_support::OpenSslDigest(bytes);
  }
  std::string operator/(const std::string& name) const { return (Path / name).string(); }

  std::filesystem::path Path;
};

// Another process holding a file exclusively, as `flock` does for as long as
// its command runs.
class TLockHolder {
 public:
  explicit TLockHolder(const std::string& path) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: the lock is held by flock's child too, and both go.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<std::string> arguments = {"flock", "--exclusive", path, "sleep", "60"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&Pid, "flock", nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
      throw std::runtime_error("cannot run flock");
    }
    // Held once a lock of our own is refused.
    for (int i = 0; i < 500; ++i) {
      const int probe = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      const bool held = flock(probe, LOCK_EX | LOCK_NB) != 0;
      close(probe);
      if (held) {
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("flock did not take the lock");
  }
  ~TLockHolder() {
    kill(-Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
  }
  TLockHolder(const TLockHolder&) = delete;
  TLockHolder& operator=(const TLockHolder&) = delete;

 private:
  pid_t Pid = 0;
};

// Runs a shell command line; its exit status and what it printed.
std::pair<int, std::string> Shell(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    throw std::runtime_error("popen failed");
  }
  char buffer[4096];
  while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe)) {
    output.append(buffer, got);
  }
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

class CheckCommandsTest : public ::testing::Test {
 protected:
  TFakeView View;
  TFakeCheckView Page;
  core::TCommands Commands{View};
  core::TCheckCommands Check{Commands, View, Page, Page, core::TPathStyle::Posix};
  TempFolder Folder;

  // A command as the window runs it: a failure goes to the failure box.
  void Run(const std::function<void()>& command) { Commands.Run(command); }
  void WriteList(const std::string& name, const std::string& bytes) const {
    std::ofstream(Folder.Path / name, std::ios::binary) << bytes;
  }
};

// ---------------------------------------------------------------------------
// One file against one digest.

struct TVerdictCase {
  const char* Name;
  TCheckResult Result;
  int FirstDifference;  // for a file that is read
  const char* Cause;    // part of the reason, for one that is not
};

void PrintTo(const TVerdictCase& c, std::ostream* out) {
  *out << c.Name;
}

class VerdictTest : public CheckCommandsTest, public ::testing::WithParamInterface<TVerdictCase> {};

// The last digit changed to another digit, so the digest stays well formed.
std::string LastDigitChanged(std::string hex) {
  hex.back() = hex.back() == '0' ? '1' : '0';
  return hex;
}

TEST_P(VerdictTest, IsShownLoggedAndCountedInAList) {
  const TVerdictCase& c = GetParam();
  // The system's text for the device's error, in the language the test runs in.
  const std::string cause = std::string(c.Cause) == "EIO" ? std::strerror(EIO) : c.Cause;
  const std::string name = "file.bin";
  // Large enough to be read in several chunks, so a failing read falls
  // inside the file.
  const std::string digest = Folder.Make(name, 100000);
  const std::string path = Folder / name;
  std::string expected = digest;
  if (c.Result == TCheckResult::Mismatch) {
    expected = LastDigitChanged(digest);
  }
  if (c.Result == TCheckResult::Missing) {
    std::filesystem::remove(path);
  }
  std::unique_ptr<TLockHolder> lock;
  std::unique_ptr<md5_test_support::TFailingDevice> device;
  if (std::string(c.Cause) == "in use") {
    lock = std::make_unique<TLockHolder>(path);
  } else if (c.Result == TCheckResult::Unreadable) {
    device = std::make_unique<md5_test_support::TFailingDevice>(50000);
  }

  Run([&] { Check.VerifyClick("  " + expected + "\t", path); });

  ASSERT_EQ(Page.Verdicts.size(), 1u);
  const core::TVerdict& verdict = Page.Verdicts[0];
  EXPECT_EQ(verdict.Result, c.Result);
  EXPECT_EQ(verdict.Expected, expected);
  const bool read = c.Result == TCheckResult::Match || c.Result == TCheckResult::Mismatch;
  EXPECT_EQ(verdict.Computed, read ? digest : "");
  EXPECT_EQ(verdict.FirstDifference, c.FirstDifference);
  EXPECT_NE(verdict.Reason.find(cause), std::string::npos) << verdict.Reason;
  const std::string description = core::VerdictDescription(verdict);
  EXPECT_NE(description.find(core::ResultWord(c.Result)), std::string::npos) << description;
  EXPECT_NE(description.find(expected), std::string::npos) << description;
  if (read) {
    // The file page's entry, then the verdict line.
    ASSERT_EQ(View.Entries.size(), 2u);
    EXPECT_EQ(View.Entries[0], path + "\r\n" + digest);
    EXPECT_NE(View.Entries[1].find(core::ResultWord(c.Result)), std::string::npos)
        << View.Entries[1];
    EXPECT_TRUE(View.Failures.empty());
  } else if (c.Result == TCheckResult::Missing) {
    // The verdict says it once: no entry, and no box to say it again.
    EXPECT_TRUE(View.Entries.empty());
    EXPECT_TRUE(View.Failures.empty()) << View.Failures[0];
  } else {
    // The file page's failure, and no entry.
    EXPECT_TRUE(View.Entries.empty());
    ASSERT_EQ(View.Failures.size(), 1u);
    EXPECT_NE(View.Failures[0].find(cause), std::string::npos) << View.Failures[0];
  }

  // The same file as the one name of a list.
  WriteList("list.md5", expected + "  " + name + "\n");
  Run([&] { Check.CheckList(Folder / "list.md5"); });
  ASSERT_EQ(Page.Rows.size(), 1u);
  EXPECT_EQ(Page.Rows[0].Name, name);
  EXPECT_EQ(Page.Rows[0].Result, c.Result);
  EXPECT_NE(Page.Rows[0].Reason.find(cause), std::string::npos) << Page.Rows[0].Reason;
  if (c.Result == TCheckResult::Mismatch) {  // both digests, to be read side by side
    EXPECT_EQ(Page.Rows[0].Reason, core::texts::MismatchReason(expected, digest));
  }
  core::TCheckCounts counts;
  counts.Add(c.Result);
  EXPECT_EQ(Page.Summary, core::CountsText(counts));
  EXPECT_EQ(View.Entries.back(), Folder / "list.md5" + "：" + core::CountsText(counts));
}

INSTANTIATE_TEST_SUITE_P(
    Files, VerdictTest,
    ::testing::Values(
        TVerdictCase{"Match", TCheckResult::Match, -1, ""},
        TVerdictCase{"MismatchInTheLastDigit", TCheckResult::Mismatch, 31, ""},
        TVerdictCase{"Missing", TCheckResult::Missing, -1, core::texts::NoSuchFile.data()},
        TVerdictCase{"LockedByAnotherProcess", TCheckResult::Unreadable, -1, "in use"},
        TVerdictCase{"ReadError", TCheckResult::Unreadable, -1, "EIO"}),
    [](const ::testing::TestParamInfo<TVerdictCase>& row) { return row.param.Name; });

// The fields edited while the file is read, as the window allows: the verdict
// is shown only when they hold what was verified once it is ready.
struct TFieldsEditCase {
  const char* Name;
  const char* Typed;  // typed after the digest in its field during the read
  bool OtherPath;     // the path box changed during the read
  bool TakenBack;     // and then both as they were
  bool Shown;
};

void PrintTo(const TFieldsEditCase& c, std::ostream* out) {
  *out << c.Name;
}

class FieldsEditedDuringTheReadTest : public CheckCommandsTest,
                                      public ::testing::WithParamInterface<TFieldsEditCase> {};

TEST_P(FieldsEditedDuringTheReadTest, VerdictIsShownOnlyBesideWhatWasVerified) {
  const TFieldsEditCase& c = GetParam();
  const std::string digest = Folder.Make("file.bin", 100000);
  const std::string path = Folder / "file.bin";
  Check.FieldsChanged(digest, path);
  View.OnDispatch = [&](int) {
    if (View.Dispatches == 1) {
      Check.FieldsChanged(digest + c.Typed, c.OtherPath ? Folder / "other.bin" : path);
      if (c.TakenBack) {
        Check.FieldsChanged(digest, path);
      }
    }
  };

  Run([&] { Check.VerifyClick(digest, path); });

  EXPECT_GT(View.Dispatches, 1);
  EXPECT_EQ(Page.Verdicts.size(), c.Shown ? 1u : 0u);
  // The log records the check all the same.
  ASSERT_EQ(View.Entries.size(), 2u);
  EXPECT_EQ(View.Entries[0], path + "\r\n" + digest);
  EXPECT_NE(View.Entries[1].find(core::ResultWord(TCheckResult::Match)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, FieldsEditedDuringTheReadTest,
    ::testing::Values(TFieldsEditCase{"ReportedUnchanged", "", false, false, true},
                      TFieldsEditCase{"DigitTypedAfterTheDigest", "F", false, false, false},
                      TFieldsEditCase{"OtherPath", "", true, false, false},
                      TFieldsEditCase{"BothEditedAndTakenBack", "F", true, true, true}),
    [](const ::testing::TestParamInfo<TFieldsEditCase>& row) { return row.param.Name; });

TEST_F(CheckCommandsTest, FirstDifferenceIsTheFirstDigitThatDiffers) {
  EXPECT_EQ(core::FirstDifference("0123", "0123"), -1);
  EXPECT_EQ(core::FirstDifference("0123", "1123"), 0);
  EXPECT_EQ(core::FirstDifference("0123", "0124"), 3);
  EXPECT_EQ(core::FirstDifference("0123", "0223"), 1);
}

// What the field says as it is typed, and when Verify is offered.
TEST_F(CheckCommandsTest, FieldSaysWhatIsWrongAndOffersVerifyOnlyForADigestAndAPath) {
  const std::string digest = "D41D8CD98F00B204E9800998ECF8427E";
  struct {
    std::string Field;
    std::string Path;
    bool Problem;
    bool Enabled;
  } cases[] = {
      {"", "", false, false},
      {"   ", "/some/file", false, false},
      {"d41d8cd9", "/some/file", true, false},
      {digest + "0", "/some/file", true, false},
      {"g41d8cd98f00b204e9800998ecf8427e", "/some/file", true, false},
      {" " + digest + " ", "", false, false},
      {" " + digest + " ", "/some/file", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("field \"" + c.Field + "\", path \"" + c.Path + "\"");
    Page.Path.clear();
    Check.FieldsChanged(c.Field, c.Path);
    EXPECT_EQ(!Page.Problem.empty(), c.Problem) << Page.Problem;
    EXPECT_EQ(Page.NoteKind, core::TNoteKind::Problem) << "what the field lacks is a problem";
    EXPECT_EQ(Page.VerifyEnabled, c.Enabled);
    EXPECT_EQ(Page.Path, "");
  }
}

TEST_F(CheckCommandsTest, PastedLineFillsOnlyAnEmptyPathWithAFileThatIsThere) {
  const std::string digest = Folder.Make("some name.iso", 10);
  const std::string line = digest + " *some name.iso";
  // A relative name with no folder to look in yet: the program's own folder is
  // no place to look for the user's file.
  Check.FieldsChanged(line, "");
  EXPECT_EQ(Page.Path, "");
  EXPECT_FALSE(Page.VerifyEnabled);
  EXPECT_EQ(Page.Problem, core::texts::PastedNameNotFound("some name.iso"));

  // Once a list of that folder was checked, the name is looked up there.
  WriteList("sums.md5", digest + "  some name.iso\n");
  Run([&] { Check.CheckList(Folder / "sums.md5"); });
  Check.FieldsChanged("", "");
  Check.FieldsChanged(line, "");
  EXPECT_EQ(Page.Path, Folder / "some name.iso");
  EXPECT_TRUE(Page.VerifyEnabled);
  EXPECT_TRUE(Page.Problem.empty());

  // The user empties the box: the name does not come back while the line
  // stays, and what they type is theirs alone.
  Page.Path.clear();
  Check.FieldsChanged(line, "");
  EXPECT_EQ(Page.Path, "");
  Check.FieldsChanged(line, "/t");
  EXPECT_EQ(Page.Path, "");

  // A box that holds a name keeps it; a full path is taken where it is.
  Check.FieldsChanged("MD5 (other.iso) = d41d8cd98f00b204e9800998ecf8427e", "/chosen/file");
  EXPECT_EQ(Page.Path, "");
  EXPECT_TRUE(Page.VerifyEnabled);
  Check.FieldsChanged("", "");
  Check.FieldsChanged(digest + "  " + (Folder / "some name.iso"), "");
  EXPECT_EQ(Page.Path, Folder / "some name.iso");
}

// The page's path box reads a pasted path as the file page's does.
TEST_F(CheckCommandsTest, AQuotedPathOrAFileUrlInThePathBoxIsItsFile) {
  const std::string digest = Folder.Make("a b.bin", 3000);
  for (const std::string& text :
       {"\"" + (Folder / "a b.bin") + "\"", "file://" + Folder.Path.string() + "/a%20b.bin"}) {
    Page.Verdicts.clear();
    Run([&] { Check.VerifyClick(digest, text); });
    ASSERT_EQ(Page.Verdicts.size(), 1u) << text;
    EXPECT_EQ(Page.Verdicts[0].Result, TCheckResult::Match) << text;
    EXPECT_EQ(Page.Verdicts[0].Path, Folder / "a b.bin");
  }
  EXPECT_TRUE(View.Failures.empty());
}

// A NUL pasted into a path box (a Qt box hands it on) ends the name there:
// the file read is the file logged, and no entry stands under a name that
// no file can have and no list can save.
TEST_F(CheckCommandsTest, ANulInAPathBoxEndsTheName) {
  const std::string digest = Folder.Make("ok.txt", 3000);
  const std::string pasted = Folder / "ok.txt" + std::string(1, '\0') + "x";

  Run([&] { Commands.FDigestClick(pasted); });
  Run([&] { Check.VerifyClick(digest, pasted); });

  EXPECT_TRUE(View.Failures.empty()) << View.Failures.front();
  ASSERT_EQ(View.Entries.size(), 3u);
  EXPECT_EQ(View.Entries[0], Folder / "ok.txt" + "\r\n" + digest);
  EXPECT_EQ(View.Entries[1], Folder / "ok.txt" + "\r\n" + digest);
  ASSERT_EQ(Page.Verdicts.size(), 1u);
  EXPECT_EQ(Page.Verdicts[0].Path, Folder / "ok.txt");
  EXPECT_EQ(Page.Verdicts[0].Result, TCheckResult::Match);
  ASSERT_EQ(Commands.Ledger().Digested().size(), 1u);
  EXPECT_EQ(Commands.Ledger().Digested()[0].Path, Folder / "ok.txt");
  Run([&] { Check.SaveList(Folder / "saved.md5"); });
  EXPECT_TRUE(View.Failures.empty()) << View.Failures.front();

  // Nothing before the NUL: nothing to verify.
  Page.Verdicts.clear();
  Check.FieldsChanged(digest, std::string(1, '\0') + "x");
  EXPECT_FALSE(Page.VerifyEnabled);
  Run([&] { Check.VerifyClick(digest, std::string(1, '\0') + "x"); });
  EXPECT_TRUE(Page.Verdicts.empty());
  EXPECT_TRUE(View.Failures.empty()) << View.Failures.front();
}

// ---------------------------------------------------------------------------
// Lists.

// Names that trouble a list: md5sum escapes the backslash and the line break.
const std::vector<std::string> AwkwardNames = {"plain.txt",   "with space.bin", "*star",
                                               "back\\slash", "line\nbreak",    "caf\xe9.bin"};

class ListFromMd5sumTest : public CheckCommandsTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(ListFromMd5sumTest, VerifiesEveryName) {
  std::string names;
  for (const std::string& name : AwkwardNames) {
    Folder.Make(name, 20000 + name.size());
    names += ' ';
    names += Quoted(name);
  }
  const auto [status, list] =
      Shell("cd " + Quoted(Folder.Path.string()) + " && md5sum " + GetParam() + " --" + names);
  ASSERT_EQ(status, 0);
  WriteList("list.md5", list);

  Run([&] { Check.CheckList(Folder / "list.md5"); });

  EXPECT_TRUE(View.Failures.empty());
  ASSERT_EQ(Page.Rows.size(), AwkwardNames.size());
  for (const core::TCheckRow& row : Page.Rows) {
    EXPECT_EQ(row.Result, TCheckResult::Match) << row.Name << ": " << row.Reason;
  }
  core::TCheckCounts counts;
  counts.Match = AwkwardNames.size();
  EXPECT_EQ(Page.Summary, core::CountsText(counts));
  EXPECT_EQ(Page.Checking, (std::vector<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(Md5sum, ListFromMd5sumTest, ::testing::Values("", "-b", "--tag"),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                           const std::string flag = row.param;
                           return flag.empty()   ? std::string("Text")
                                  : flag == "-b" ? std::string("Binary")
                                                 : std::string("Tag");
                         });

TEST_F(CheckCommandsTest, ListReportsEveryResultInOrderAndSkipsMalformedLines) {
  const std::string good = Folder.Make("good.bin", 300);
  const std::string bad = Folder.Make("bad.bin", 300);
  std::filesystem::create_directory(Folder.Path / "sub");
  const std::string nested = Folder.Make("sub/nested.bin", 40000);
  std::filesystem::create_directory(Folder.Path / "folder");
  const std::string list = good + "  good.bin\n" + "not a line at all\n" + LastDigitChanged(bad) +
                           "  bad.bin\n" + good + "  missing.bin\n" + good + "  folder\n" + nested +
                           "  sub/nested.bin\n";
  WriteList("list.md5", list);

  Run([&] { Check.CheckList(Folder / "list.md5"); });

  ASSERT_EQ(Page.Rows.size(), 6u);
  const std::vector<std::pair<std::string, TCheckResult>> expected = {
      {"good.bin", TCheckResult::Match},    {"第 2 行", TCheckResult::Malformed},
      {"bad.bin", TCheckResult::Mismatch},  {"missing.bin", TCheckResult::Missing},
      {"folder", TCheckResult::Unreadable}, {"sub/nested.bin", TCheckResult::Match}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Page.Rows[i].Name, expected[i].first);
    EXPECT_EQ(Page.Rows[i].Result, expected[i].second) << Page.Rows[i].Name;
  }
  EXPECT_NE(Page.Rows[1].Reason.find("第 2 行"), std::string::npos) << Page.Rows[1].Reason;
  EXPECT_NE(Page.Rows[2].Reason.find(bad), std::string::npos) << Page.Rows[2].Reason;
  core::TCheckCounts counts{2, 1, 1, 1, 1};
  EXPECT_EQ(Page.Summary, core::CountsText(counts));
  // The bar goes once over the list, not over each file in turn.
  EXPECT_TRUE(std::is_sorted(View.Positions.begin(), View.Positions.end()));
  EXPECT_EQ(View.Positions.back(), 100);
  // No entry of the file page's for the names of a list: one line for it all.
  ASSERT_EQ(View.Entries.size(), 1u);
  EXPECT_EQ(View.Entries[0], Folder / "list.md5" + "：" + core::CountsText(counts));
}

// One file under many names, as hard-linked backups and packages that ship
// one library under several names list it: 一致 under every name, as
// md5sum -c finds; only a file another program holds is 无法读取, under each of
// its names; a link loop says why it cannot be read.
TEST_F(CheckCommandsTest, EveryNameOfOneFileIsCheckedAndOnlyAnotherHoldersLockFails) {
  const std::string big = Folder.Make("big.bin", 3 << 20);
  const std::string held = Folder.Make("held.bin", 5000);
  std::filesystem::create_directory(Folder.Path / "sub");
  std::filesystem::create_symlink(Folder / "big.bin", Folder.Path / "link.bin");
  std::filesystem::create_hard_link(Folder / "held.bin", Folder.Path / "held-too.bin");
  std::filesystem::create_symlink(Folder / "loop", Folder.Path / "loop");
  std::string list;
  for (int i = 0; i < 16; ++i) {
    const std::string name = "hard" + std::to_string(i) + ".bin";
    std::filesystem::create_hard_link(Folder / "big.bin", Folder.Path / name);
    list += big + "  " + name + "\n";
  }
  list += big + "  big.bin\n" + big + "  ./big.bin\n" + big + "  sub/../big.bin\n" + big +
          "  link.bin\n" + held + "  held.bin\n" + held + "  held-too.bin\n" + big + "  loop\n";
  WriteList("list.md5", list);
  const auto [status, md5sum] =
      Shell("cd " + Quoted(Folder.Path.string()) + " && md5sum -c list.md5 2>&1");
  EXPECT_NE(md5sum.find("hard15.bin: OK"), std::string::npos) << md5sum;
  core::SetMachineCores(16);
  {
    const TLockHolder lock(Folder / "held.bin");
    Run([&] { Check.CheckList(Folder / "list.md5"); });
  }
  core::SetMachineCores(0);

  EXPECT_TRUE(View.Failures.empty());
  ASSERT_EQ(Page.Rows.size(), 23u);
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(Page.Rows[i].Result, TCheckResult::Match)
        << Page.Rows[i].Name << ": " << Page.Rows[i].Reason;
  }
  for (const std::size_t i : {20u, 21u}) {
    EXPECT_EQ(Page.Rows[i].Result, TCheckResult::Unreadable) << Page.Rows[i].Name;
    EXPECT_NE(Page.Rows[i].Reason.find("in use"), std::string::npos) << Page.Rows[i].Reason;
  }
  EXPECT_EQ(Page.Rows[22].Result, TCheckResult::Unreadable);
  EXPECT_EQ(Page.Rows[22].Reason, "Too many levels of symbolic links");
  core::TCheckCounts counts;
  counts.Match = 20;
  counts.Unreadable = 3;
  EXPECT_EQ(Page.Summary, core::CountsText(counts));
}

// A pool's outcome that tells no digest leaves no row a match, whatever the
// row said before its file was read.
// A row shows a listed name as every other place shows it, whatever bytes it
// holds, in both styles: the quick way for plain names must not skip an
// escape, nor a backslash's doubling.
TEST(ListedName, IsTheDisplayNameOfEveryName) {
  std::vector<std::string> names = {"esc\\xe9", "dir\\file", "a\\nb", "\\", "", "f12345"};
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    names.push_back(one);
    names.push_back("a" + one + "b");
    names.push_back("x\\" + one);
    names.push_back(one + "\\xe9");
  }
  for (const platform::TNameStyle style :
       {platform::TNameStyle::Posix, platform::TNameStyle::Windows}) {
    for (const std::string& name : names) {
      EXPECT_EQ(core::ListedName(name, style), platform::DisplayName(name, style))
          << "name \"" << platform::DisplayName(name, platform::TNameStyle::Posix) << "\", style "
          << static_cast<int>(style);
    }
  }
}

TEST(FinishRow, AnOutcomeWithoutADigestIsNeverAMatch) {
  core::TChecksumEntry entry;
  entry.Name = "a.bin";
  for (const auto kind :
       {core::TFileOutcome::TKind::Abandoned, static_cast<core::TFileOutcome::TKind>(57)}) {
    core::TCheckRow row{"a.bin", TCheckResult::Match, {}, entry.Digest, {}};
    core::TFileOutcome outcome;
    outcome.Kind = kind;
    core::FinishRow(row, "/x/a.bin", entry, outcome);
    EXPECT_EQ(row.Result, TCheckResult::Unreadable);
    EXPECT_EQ(row.Reason, core::texts::NotReadToItsEnd);
    EXPECT_FALSE(row.Computed);
  }
}

// Stop ends the check at once: the files being read are left, and what was
// finished stays in the table.
TEST_F(CheckCommandsTest, StopEndsTheCheckSoonAndKeepsTheFinishedRows) {
  std::string list;
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back("file" + std::to_string(i) + ".bin");
    list += Folder.Make(names.back(), 600000) + "  " + names.back() + "\n";
  }
  WriteList("list.md5", list);
  // Reads that take a while, and a clock that moves a millisecond at every
  // look, so that the check dispatches while files are being read.
  platform::SetReadFunction(
      [](std::int64_t, void* buffer, std::size_t count, const platform::DeviceRead& device) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return device(buffer, count);
      });
  std::uint32_t now = 0;
  const md5_test_support::ScopedTickSource clock([&now] { return now++; });
  // The first dispatch comes before any file is read.
  View.OnDispatch = [this](int) {
    if (View.Dispatches == 3) {
      Check.StopClick();
    }
  };

  Run([&] { Check.CheckList(Folder / "list.md5"); });
  platform::SetReadFunction({});

  ASSERT_LT(Page.Rows.size(), names.size());
  core::TCheckCounts counts;
  for (std::size_t i = 0; i < Page.Rows.size(); ++i) {
    EXPECT_EQ(Page.Rows[i].Name, names[i]);
    EXPECT_EQ(Page.Rows[i].Result, TCheckResult::Match);
    counts.Add(TCheckResult::Match);
  }
  EXPECT_NE(Page.Summary.find(core::CountsText(counts)), std::string::npos);
  EXPECT_NE(Page.Summary.find(core::texts::StoppedNote), std::string::npos) << Page.Summary;
  EXPECT_EQ(View.Entries.back(), Folder / "list.md5" + "：" + Page.Summary);
  EXPECT_FALSE(Check.Checking());
  // A file that was left is not recorded as digested.
  EXPECT_EQ(Commands.Ledger().Digested().size(), Page.Rows.size());

  // The next check starts afresh.
  View.OnDispatch = nullptr;
  Run([&] { Check.CheckList(Folder / "list.md5"); });
  EXPECT_EQ(Page.Rows.size(), names.size());
}

// The list is set up beside the check's first dispatch: a Stop clicked in
// it, once every line's result is already known with no file to wait for,
// stops nothing, and the summary does not say 已停止 for a whole list.
TEST_F(CheckCommandsTest, AStopAfterEveryRowIsKnownStopsNothing) {
  // Lines that name no file: their rows are known from the list alone.
  WriteList("list.md5", "not a line\n" + std::string(31, 'a') + "  short.bin\nneither\n");
  View.OnDispatch = [this](int) {
    if (View.Dispatches == 1) {
      // Three lines are set up long before this.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      Check.StopClick();
    }
  };

  Run([&] { Check.CheckList(Folder / "list.md5"); });

  ASSERT_EQ(Page.Rows.size(), 3u);
  for (const auto& row : Page.Rows) {
    EXPECT_EQ(row.Result, TCheckResult::Malformed) << row.Name;
  }
  EXPECT_EQ(Page.Summary.find(core::texts::StoppedNote), std::string::npos) << Page.Summary;
  EXPECT_FALSE(Check.Checking());
}

// Each listed name is looked up by the reader that takes it, when its turn
// comes, not by the window before the reading begins: a file put in place
// while an earlier one is read is found, and one taken away meanwhile is
// missing, as md5sum -c would find them.
TEST_F(CheckCommandsTest, TheReadersLookEachNameUpAtItsTurn) {
  const std::string first = Folder.Make("first.bin", 300000);
  const std::string late = Folder.Make("late.bin", 5000);
  const std::string gone = Folder.Make("gone.bin", 5000);
  std::filesystem::rename(Folder / "late.bin", Folder / "late.keep");
  WriteList("list.md5", first + "  first.bin\n" + late + "  late.bin\n" + gone + "  gone.bin\n");
  // One reader, held in its first read until the window has moved the files.
  const std::thread::id window = std::this_thread::get_id();
  std::atomic<bool> reading{false};
  std::atomic<bool> moved{false};
  platform::SetReadFunction(
      [&](std::int64_t, void* buffer, std::size_t count, const platform::DeviceRead& device) {
        if (std::this_thread::get_id() != window) {
          reading = true;
          for (int i = 0; i < 2000 && !moved; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }
        return device(buffer, count);
      });
  View.OnDispatch = [&](int) {
    if (reading && !moved) {
      std::filesystem::rename(Folder / "late.keep", Folder / "late.bin");
      std::filesystem::remove(Folder / "gone.bin");
      moved = true;
    }
  };
  core::SetMachineCores(1);
  Run([&] { Check.CheckList(Folder / "list.md5"); });
  core::SetMachineCores(0);
  platform::SetReadFunction({});

  EXPECT_TRUE(moved);
  ASSERT_EQ(Page.Rows.size(), 3u);
  EXPECT_EQ(Page.Rows[0].Result, TCheckResult::Match);
  EXPECT_EQ(Page.Rows[1].Name, "late.bin");
  EXPECT_EQ(Page.Rows[1].Result, TCheckResult::Match) << Page.Rows[1].Reason;
  ASSERT_TRUE(Page.Rows[1].Computed);
  EXPECT_EQ(Page.Rows[1].Computed->Hex(), late);
  EXPECT_EQ(Page.Rows[2].Result, TCheckResult::Missing);
  EXPECT_EQ(Page.Rows[2].Reason, core::texts::NoSuchFile);
}

// One check at a time: a second list dropped while one is checked is not
// taken, and the line under the field says so.
TEST_F(CheckCommandsTest, AListDroppedDuringACheckIsSaidNotTaken) {
  WriteList("first.md5", Folder.Make("a.bin", 100) + "  a.bin\n");
  WriteList("second.md5", Folder.Make("b.bin", 100) + "  b.bin\n" + "no line\n");
  View.OnDispatch = [this](int) {
    View.OnDispatch = nullptr;
    Check.Drop({Folder / "second.md5"}, "");
  };

  Run([&] { Check.CheckList(Folder / "first.md5"); });

  EXPECT_TRUE(View.Failures.empty()) << View.Failures.front();
  EXPECT_EQ(Page.Problem, core::texts::ListNotTaken(Folder / "second.md5"));
  ASSERT_EQ(Page.Rows.size(), 1u);
  EXPECT_EQ(Page.Rows[0].Name, "a.bin");
  EXPECT_EQ(View.Entries, (std::vector<std::string>{Folder / "first.md5" + "：" + Page.Summary}));
  EXPECT_EQ(Page.Checking, (std::vector<bool>{true, false}));
}

TEST_F(CheckCommandsTest, LongListDispatchesAndFillsTheTableInBatches) {
  constexpr std::size_t Lines = 100000;
  const std::string present = Folder.Make("present.bin", 100);
  std::string list;
  list.reserve(Lines * 50);
  for (std::size_t i = 0; i < Lines; ++i) {
    list += i % 25000 == 0 ? present + "  present.bin\n"
                           : present + "  missing/file" + std::to_string(i) + ".bin\n";
  }
  WriteList("list.md5", list);
  // A clock that moves a millisecond at every look, so the dispatches come
  // from the count of names and not from how fast this machine is.
  std::uint32_t now = 0;
  const md5_test_support::ScopedTickSource clock([&now] { return now++; });
  int rowsAtDispatch = -1;
  View.OnDispatch = [&](int) { rowsAtDispatch = static_cast<int>(Page.Rows.size()); };

  Run([&] { Check.CheckList(Folder / "list.md5"); });

  EXPECT_TRUE(View.Failures.empty());
  ASSERT_EQ(Page.Rows.size(), Lines);
  EXPECT_GT(View.Dispatches, 100);
  // Rows reached the table before the last dispatch, not only at the end.
  EXPECT_GT(rowsAtDispatch, 0);
  EXPECT_GT(Page.Batches, 100);
  EXPECT_LT(Page.Batches, static_cast<int>(Lines / 10));
  core::TCheckCounts counts;
  counts.Match = 4;
  counts.Missing = Lines - 4;
  EXPECT_EQ(Page.Summary, core::CountsText(counts));
  EXPECT_TRUE(std::is_sorted(View.Positions.begin(), View.Positions.end()));
  EXPECT_GT(std::count_if(View.Positions.begin(), View.Positions.end(),
                          [](int position) { return position > 0 && position < 100; }),
            10);
  EXPECT_EQ(View.Positions.back(), 100);
}

TEST_F(CheckCommandsTest, AListThatCannotBeOpenedIsAFailure) {
  Run([&] { Check.CheckList(Folder / "no-such-list.md5"); });
  ASSERT_EQ(View.Failures.size(), 1u);
  EXPECT_NE(View.Failures[0].find("Cannot open file"), std::string::npos) << View.Failures[0];
  EXPECT_TRUE(Page.Checking.empty());
  EXPECT_FALSE(Check.Checking());
}

// A file no list can sensibly be is refused once, with its reason, before a
// row is made: one past 256 MiB unread, and a text whose first megabyte is
// mostly not list lines. A large list with some bad lines is still checked.
TEST_F(CheckCommandsTest, AFileTooLargeOrTooUnlikeAListIsRefusedOnce) {
  {
    std::ofstream huge(Folder.Path / "huge.md5", std::ios::binary);
    huge.seekp((std::int64_t{256} << 20) + 1);
    huge.put('\n');
  }
  std::string prose;
  while (prose.size() < (std::size_t{2} << 20)) {
    prose += "It was the best of times, it was the worst of times.\n";
  }
  WriteList("book.md5", prose);
  std::string mostly;
  for (int i = 0; mostly.size() < (std::size_t{2} << 20); ++i) {
    mostly +=
        i % 5 < 2 ? "not a line\n" : std::string(32, 'a') + "  missing" + std::to_string(i) + "\n";
  }
  WriteList("mostly.md5", mostly);
  const std::pair<const char*, std::string> refused[] = {
      {"huge.md5", std::string(core::texts::ListTooLarge)},
      {"book.md5", std::string(core::texts::NotAList)}};
  for (const auto& [name, reason] : refused) {
    View.Failures.clear();
    Run([&] { Check.CheckList(Folder / name); });
    ASSERT_EQ(View.Failures.size(), 1u) << name;
    EXPECT_NE(View.Failures[0].find(reason), std::string::npos) << View.Failures[0];
    EXPECT_TRUE(Page.Rows.empty()) << name;
  }
  View.Failures.clear();
  Run([&] { Check.CheckList(Folder / "mostly.md5"); });
  EXPECT_TRUE(View.Failures.empty());
  EXPECT_GT(Page.Rows.size(), 10000u);
}

// Notepad's "Unicode" and the `>` of Windows PowerShell 5 write UTF-16 behind
// a byte-order mark, with CR LF; iconv writes it here.
TEST_F(CheckCommandsTest, AUtf16ListIsReadByItsByteOrderMark) {
  const std::vector<std::string> names = {"a.txt", "下载 报告.bin", "\xF0\x9F\x98\x80.iso"};
  std::string list;
  for (const std::string& name : names) {
    list += Folder.Make(name, 5000 + name.size()) + " *" + name + "\r\n";
  }
  WriteList("utf8.md5", list);
  const std::string folder = Quoted(Folder.Path.string());
  for (const std::string order : {"LE", "BE"}) {
    const std::string mark = order == "LE" ? "\\377\\376" : "\\376\\377";
    ASSERT_EQ(Shell("cd " + folder + " && { printf '" + mark + "'; iconv -f UTF-8 -t UTF-16" +
                    order + " utf8.md5; } > list.md5")
                  .first,
              0);
    Page.Rows.clear();
    Run([&] { Check.CheckList(Folder / "list.md5"); });

    EXPECT_TRUE(View.Failures.empty()) << View.Failures.front();
    ASSERT_EQ(Page.Rows.size(), names.size()) << order;
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(Page.Rows[i].Name, names[i]);
      EXPECT_EQ(Page.Rows[i].Result, TCheckResult::Match) << Page.Rows[i].Reason;
    }
    core::TCheckCounts counts;
    counts.Match = names.size();
    EXPECT_EQ(Page.Summary, core::CountsText(counts));
  }
}

// Not text: one failure for the whole list, as for a list that cannot be
// read, and not one malformed line after another.
TEST_F(CheckCommandsTest, AListWithNulBytesAndNoMarkIsRefusedWhole) {
  const std::string digest = Folder.Make("a.txt", 10);
  std::string utf16;
  for (const char c : digest + "  a.txt\r\n" + digest + "  a.txt\r\n") {
    utf16 += c;
    utf16 += '\0';
  }
  WriteList("list.md5", utf16);

  Run([&] { Check.CheckList(Folder / "list.md5"); });

  ASSERT_EQ(View.Failures.size(), 1u);
  EXPECT_EQ(View.Failures[0], core::texts::NotATextListFailure(Folder / "list.md5"));
  EXPECT_TRUE(Page.Rows.empty());
  EXPECT_TRUE(Page.Checking.empty());
  EXPECT_TRUE(View.Entries.empty());
}

TEST_F(CheckCommandsTest, DropChecksAListAndChoosesAnyOtherFile) {
  const std::string digest = Folder.Make("data.bin", 10);
  WriteList("MD5SUMS", digest + "  data.bin\n");
  Run([&] { Check.Drop({Folder / "MD5SUMS", Folder / "data.bin"}, ""); });
  ASSERT_EQ(Page.Rows.size(), 1u);
  EXPECT_EQ(Page.Rows[0].Result, TCheckResult::Match);
  EXPECT_EQ(Page.Path, "");

  Run([&] { Check.Drop({Folder / "data.bin"}, digest); });
  EXPECT_EQ(Page.Path, Folder / "data.bin");
  EXPECT_TRUE(Page.VerifyEnabled);
  EXPECT_TRUE(Page.Verdicts.empty());
}

// ---------------------------------------------------------------------------
// Two files dropped together.

enum class TPairCase { Same, Different, SecondMissing, FirstMissing, SecondLocked };

struct TPairRow {
  const char* Name;
  TPairCase Case;
  TCheckResult Result;
};

void PrintTo(const TPairRow& row, std::ostream* out) {
  *out << row.Name;
}

class PairTest : public CheckCommandsTest, public ::testing::WithParamInterface<TPairRow> {};

// Both are digested and logged as a drop's files are, and the verdict says
// whether their digests are the same: both names, both digests, where they
// part; the log's verdict line follows the two entries. A file not there is
// told by the verdict alone, one that cannot be read by its box too.
TEST_P(PairTest, TheirVerdictComparesTheTwoDigests) {
  const TPairRow& row = GetParam();
  const std::string one = Folder.Make("a.bin", 70000);
  // A name of the same length makes the same bytes; of another, others.
  const std::string second = row.Case == TPairCase::Same ? "b.bin" : "bb.bin";
  const std::string two = Folder.Make(second, 70000);
  if (row.Case == TPairCase::SecondMissing) {
    std::filesystem::remove(Folder / second);
  }
  if (row.Case == TPairCase::FirstMissing) {
    std::filesystem::remove(Folder / "a.bin");
  }
  std::optional<TLockHolder> lock;
  if (row.Case == TPairCase::SecondLocked) {
    lock.emplace(Folder / second);
  }
  Run([&] { Check.Drop({Folder / "a.bin", Folder / second}, ""); });

  ASSERT_EQ(Page.Verdicts.size(), 1u);
  const core::TVerdict& verdict = Page.Verdicts[0];
  EXPECT_EQ(verdict.Result, row.Result);
  EXPECT_EQ(verdict.Path, Folder / "a.bin");
  EXPECT_EQ(verdict.SecondPath, Folder / second);
  EXPECT_TRUE(Page.Path.empty()) << "a pair is not the file to verify";
  const std::string entryOne = Folder / "a.bin" + "\r\n" + one;
  const std::string entryTwo = Folder / second + "\r\n" + two;
  const std::string description = core::VerdictDescription(verdict);
  switch (row.Case) {
    case TPairCase::Same:
    case TPairCase::Different:
      EXPECT_EQ(verdict.Expected, one);
      EXPECT_EQ(verdict.Computed, two);
      EXPECT_EQ(verdict.FirstDifference, core::FirstDifference(one, two));
      EXPECT_EQ(View.Entries,
                (std::vector<std::string>{entryOne, entryTwo,
                                          core::texts::PairLogLine(core::ResultMark(row.Result),
                                                                   core::ResultWord(row.Result))}));
      EXPECT_TRUE(View.Failures.empty());
      EXPECT_NE(description.find(Folder / second + " 的摘要 " + two), std::string::npos)
          << description;
      break;
    case TPairCase::SecondMissing:
      EXPECT_EQ(verdict.Expected, one);
      EXPECT_TRUE(verdict.Computed.empty());
      EXPECT_EQ(View.Entries, std::vector<std::string>{entryOne});
      EXPECT_TRUE(View.Failures.empty());
      EXPECT_NE(description.find(Folder / second + "：" + std::string(core::texts::NoSuchFile)),
                std::string::npos)
          << description;
      break;
    case TPairCase::FirstMissing:
      EXPECT_TRUE(verdict.Expected.empty());
      EXPECT_TRUE(View.Entries.empty()) << "the second file is not read for nothing";
      EXPECT_TRUE(View.Failures.empty());
      break;
    case TPairCase::SecondLocked:
      EXPECT_EQ(verdict.Expected, one);
      EXPECT_TRUE(verdict.Computed.empty());
      EXPECT_FALSE(verdict.Reason.empty());
      EXPECT_EQ(View.Entries, std::vector<std::string>{entryOne});
      ASSERT_EQ(View.Failures.size(), 1u);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PairTest,
    ::testing::Values(TPairRow{"Equal", TPairCase::Same, TCheckResult::Match},
                      TPairRow{"Different", TPairCase::Different, TCheckResult::Mismatch},
                      TPairRow{"SecondMissing", TPairCase::SecondMissing, TCheckResult::Missing},
                      TPairRow{"FirstMissing", TPairCase::FirstMissing, TCheckResult::Missing},
                      TPairRow{"SecondLocked", TPairCase::SecondLocked, TCheckResult::Unreadable}),
    [](const ::testing::TestParamInfo<TPairRow>& row) { return std::string(row.param.Name); });

// More than two: the first is the file to verify, and the line under the
// field says what was left.
TEST_F(CheckCommandsTest, ADropOfMoreThanTwoTakesTheFirstAndSaysSo) {
  const std::string digest = Folder.Make("a.bin", 10);
  Folder.Make("b.bin", 10);
  Folder.Make("c.bin", 10);
  Run([&] { Check.Drop({Folder / "a.bin", Folder / "b.bin", Folder / "c.bin"}, digest); });
  EXPECT_EQ(Page.Path, Folder / "a.bin");
  EXPECT_TRUE(Page.Verdicts.empty());
  EXPECT_EQ(Page.Problem, core::texts::UnusedDropNames(2));
  EXPECT_TRUE(View.Entries.empty());
}

TEST(CheckListName, TellsListsByTheirNames) {
  using core::TCheckCommands;
  using core::TPathStyle;
  for (const char* list :
       {"/a/MD5SUMS", "md5sums", "/a/Files.MD5", "x.md5sum", "x.md5sums", "/a/md5sum.txt"}) {
    EXPECT_TRUE(TCheckCommands::IsChecksumListName(list, TPathStyle::Posix)) << list;
  }
  for (const char* other : {"/a/file.iso", "/a/.md5", "/md5sums/file", "x.md5.iso", "md5"}) {
    EXPECT_FALSE(TCheckCommands::IsChecksumListName(other, TPathStyle::Posix)) << other;
  }
  EXPECT_TRUE(TCheckCommands::IsChecksumListName("C:\\a\\MD5SUMS", TPathStyle::Windows));
  EXPECT_FALSE(TCheckCommands::IsChecksumListName("C:\\MD5SUMS\\file", TPathStyle::Windows));
}

// The list dialog's first choice offers every name the page takes for a
// list, of every kind and of the lists that mix kinds, and nothing the page
// would take for a file; its caption names no kind, since it holds them all.
TEST(ListFileFilter, HoldsEveryNameThePageTakesForAList) {
  const std::string_view filter = core::texts::ListFileFilter;
  const std::size_t open = filter.find('(');
  ASSERT_NE(open, std::string_view::npos);
  ASSERT_TRUE(filter.ends_with(')'));
  std::vector<std::string> patterns;
  std::string_view rest = filter.substr(open + 1, filter.size() - open - 2);
  for (std::size_t semicolon; (semicolon = rest.find(';')) != std::string_view::npos;
       rest.remove_prefix(semicolon + 1)) {
    patterns.emplace_back(rest.substr(0, semicolon));
  }
  patterns.emplace_back(rest);
  const auto lower = [](std::string text) {
    for (char& c : text) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
  };
  std::vector<std::string> expected;
  const auto expect = [&](const auto& names, const auto& endings) {
    for (const std::string_view ending : endings) {
      expected.push_back("*" + std::string(ending));
    }
    for (const std::string_view name : names) {
      expected.emplace_back(name);
    }
  };
  for (const core::TDigestKindInfo& kind : core::DigestKinds) {
    expect(kind.ListNames, kind.ListEndings);
    EXPECT_EQ(filter.substr(0, open).find(kind.Tag), std::string_view::npos) << kind.Name;
  }
  expect(core::AnyKindListNames, core::AnyKindListEndings);
  std::vector<std::string> offered;
  for (const std::string& pattern : patterns) {
    offered.push_back(lower(pattern));
    // A name the pattern matches is a list on the page too.
    std::string name = pattern;
    if (name.starts_with('*')) {
      name.replace(0, 1, "file");
    }
    EXPECT_TRUE(core::TCheckCommands::IsChecksumListName("/a/" + name, core::TPathStyle::Posix))
        << pattern;
  }
  std::sort(offered.begin(), offered.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(offered, expected) << filter;
}

// ---------------------------------------------------------------------------
// The digests of this run, saved.

TEST_F(CheckCommandsTest, FileCommandRecordsEachFileOnceWithItsLatestDigest) {
  Folder.Make("a.bin", 10);
  const std::string b = Folder.Make("b.bin", 20);
  Commands.DoCalc(Folder / "a.bin");
  Commands.DoCalc(Folder / "b.bin");
  Commands.DoCalc(Folder / "missing.bin");
  const std::string changed = Folder.Make("a.bin", 11);
  Commands.DoCalc(Folder / "a.bin");

  ASSERT_EQ(Commands.Ledger().Digested().size(), 2u);
  EXPECT_EQ(Commands.Ledger().Digested()[0].Path, Folder / "a.bin");
  EXPECT_EQ(Commands.Ledger().Digested()[0].Digest.Hex(), changed);
  EXPECT_EQ(Commands.Ledger().Digested()[1].Path, Folder / "b.bin");
  EXPECT_EQ(Commands.Ledger().Digested()[1].Digest.Hex(), b);
}

// One file is one entry however it was spelled: through "..", a link, a
// second hard link. And a name another file was renamed over stands for what
// it names now, once.
TEST_F(CheckCommandsTest, FileCommandRecordsAFileOnceWhateverItsName) {
  std::filesystem::create_directory(Folder.Path / "sub");
  const std::string a = Folder.Make("a.bin", 10);
  Folder.Make("b.bin", 20);
  std::filesystem::create_symlink(Folder / "a.bin", Folder.Path / "link.bin");
  std::filesystem::create_hard_link(Folder / "a.bin", Folder.Path / "hard.bin");
  Commands.DoCalc(Folder / "a.bin");
  Commands.DoCalc(Folder / "b.bin");
  Commands.DoCalc(Folder / "sub/../a.bin");
  Commands.DoCalc(Folder / "link.bin");
  Commands.DoCalc(Folder / "hard.bin");
  ASSERT_EQ(Commands.Ledger().Digested().size(), 2u);
  // The name it was digested by last.
  EXPECT_EQ(Commands.Ledger().Digested()[0].Path, Folder / "hard.bin");
  EXPECT_EQ(Commands.Ledger().Digested()[0].Digest.Hex(), a);

  // b.bin renamed over a.bin: a.bin's entry is now b's file, and b.bin,
  // gone, is no longer listed apart.
  Commands.DoCalc(Folder / "a.bin");
  ASSERT_EQ(Commands.Ledger().Digested().size(), 2u);
  std::filesystem::remove(Folder.Path / "hard.bin");
  std::filesystem::remove(Folder.Path / "link.bin");
  std::filesystem::rename(Folder.Path / "b.bin", Folder.Path / "a.bin");
  const std::string fresh = Folder.Make("a.bin", 30);  // written in place: the same file
  Commands.DoCalc(Folder / "a.bin");
  ASSERT_EQ(Commands.Ledger().Digested().size(), 1u);
  EXPECT_EQ(Commands.Ledger().Digested()[0].Path, Folder / "a.bin");
  EXPECT_EQ(Commands.Ledger().Digested()[0].Digest.Hex(), fresh);

  const std::string listPath = Folder / "all.md5";
  Run([&] { Check.SaveList(listPath); });
  ASSERT_TRUE(View.Failures.empty()) << View.Failures[0];
  const auto [status, output] =
      Shell("cd " + Quoted(Folder.Path.string()) + " && md5sum -c all.md5 2>&1");
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output, "a.bin: OK\n");
}

TEST_F(CheckCommandsTest, SavedListPassesMd5sumCheck) {
  std::filesystem::create_directory(Folder.Path / "saved");
  std::filesystem::create_directory(Folder.Path / "saved" / "sub");
  std::vector<std::string> inside;
  for (const std::string& name : AwkwardNames) {
    Folder.Make("saved/sub/" + name, 1000 + name.size());
    inside.push_back("sub/" + name);
  }
  Folder.Make("outside.bin", 5000);
  const std::string expected = Folder.Make("saved/expected.bin", 300);

  for (const std::string& name : inside) {
    Commands.DoCalc(Folder / ("saved/" + name));
  }
  Commands.DoCalc(Folder / "outside.bin");
  Run([&] { Check.VerifyClick(expected, Folder / "saved/expected.bin"); });
  const std::string listPath = Folder / "saved/all.md5";
  Run([&] { Check.SaveList(listPath); });
  ASSERT_TRUE(View.Failures.empty()) << View.Failures[0];

  std::ifstream in(listPath, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const core::TChecksumList list = core::ParseChecksumList(bytes);
  EXPECT_TRUE(list.Errors.empty());
  std::vector<std::string> names;
  for (const core::TChecksumEntry& entry : list.Entries) {
    names.push_back(entry.Name);
  }
  std::vector<std::string> expectedNames = inside;
  expectedNames.push_back(Folder / "outside.bin");  // not under the list's folder
  expectedNames.push_back("expected.bin");
  EXPECT_EQ(names, expectedNames);

  const auto [status, output] =
      Shell("cd " + Quoted((Folder.Path / "saved").string()) + " && md5sum -c all.md5 2>&1");
  EXPECT_EQ(status, 0) << output;

  // And the page checks it as md5sum does, from another current folder.
  Run([&] { Check.CheckList(listPath); });
  ASSERT_EQ(Page.Rows.size(), expectedNames.size());
  for (const core::TCheckRow& row : Page.Rows) {
    EXPECT_EQ(row.Result, TCheckResult::Match) << row.Name << ": " << row.Reason;
  }
}

// What a file went through before the save: digested on the file page, or
// checked against its digest or a changed one, on Verify or as a list's row,
// by its name or by a second (hard) link to it; or read through a failing
// device, so that it could not be read.
enum class TStep {
  Digest,
  DigestByLink,
  VerifyMatch,
  VerifyMismatch,
  VerifyUnreadable,
  ListMatch,
  ListMatchByLink,
  ListMismatch,
  ListUnreadable,
};

struct TSaveCase {
  const char* Name;
  std::vector<TStep> Steps;
  bool Saved;  // whether the file's digest is in the list saved after them
};

void PrintTo(const TSaveCase& c, std::ostream* out) {
  *out << c.Name;
}

class SavedListCheckTest : public CheckCommandsTest,
                           public ::testing::WithParamInterface<TSaveCase> {};

// A file whose latest check came out 不一致 or 无法读取 is left out of the
// saved list, however it is digested or named since, until a check of it
// comes out 一致; the log line counts what was left out.
TEST_P(SavedListCheckTest, LeavesOutAFileWhoseLatestCheckFailed) {
  const TSaveCase& c = GetParam();
  const std::string other = Folder.Make("other.bin", 10);
  Commands.DoCalc(Folder / "other.bin");
  // Over the failing device's offset, so that a read of it fails.
  const std::string digest = Folder.Make("file.bin", 100000);
  std::filesystem::create_hard_link(Folder / "file.bin", Folder.Path / "link.bin");
  const std::string changed = LastDigitChanged(digest);
  for (const TStep step : c.Steps) {
    std::unique_ptr<md5_test_support::TFailingDevice> device;
    if (step == TStep::VerifyUnreadable || step == TStep::ListUnreadable) {
      device = std::make_unique<md5_test_support::TFailingDevice>(50000);
    }
    switch (step) {
      case TStep::Digest:
        Commands.DoCalc(Folder / "file.bin");
        break;
      case TStep::DigestByLink:
        Commands.DoCalc(Folder / "link.bin");
        break;
      case TStep::VerifyMatch:
      case TStep::VerifyMismatch:
      case TStep::VerifyUnreadable:
        Run([&] {
          Check.VerifyClick(step == TStep::VerifyMismatch ? changed : digest, Folder / "file.bin");
        });
        break;
      case TStep::ListMatch:
      case TStep::ListMatchByLink:
      case TStep::ListMismatch:
      case TStep::ListUnreadable:
        WriteList("file.md5", (step == TStep::ListMismatch ? changed : digest) + "  " +
                                  (step == TStep::ListMatchByLink ? "link.bin" : "file.bin") +
                                  "\n");
        Run([&] { Check.CheckList(Folder / "file.md5"); });
        ASSERT_EQ(Page.Rows.size(), 1u);
        ASSERT_EQ(Page.Rows[0].Result, step == TStep::ListMismatch     ? TCheckResult::Mismatch
                                       : step == TStep::ListUnreadable ? TCheckResult::Unreadable
                                                                       : TCheckResult::Match);
        break;
    }
  }
  ASSERT_EQ(View.Failures.size(), static_cast<std::size_t>(std::count(
                                      c.Steps.begin(), c.Steps.end(), TStep::VerifyUnreadable)))
      << "only an unreadable file on Verify has a box";
  View.Failures.clear();
  // Both names are one file, listed once.
  ASSERT_EQ(Commands.Ledger().Digested().size(), 2u);
  EXPECT_EQ(Commands.Ledger().SavableCount(), c.Saved ? 2u : 1u);

  const std::string listPath = Folder / "saved.md5";
  Run([&] { Check.SaveList(listPath); });
  ASSERT_TRUE(View.Failures.empty()) << View.Failures[0];
  std::ifstream in(listPath, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> saved;
  for (const core::TChecksumEntry& entry : core::ParseChecksumList(bytes).Entries) {
    saved.push_back(entry.Digest.Hex());
  }
  const std::vector<std::string> expected =
      c.Saved ? std::vector<std::string>{other, digest} : std::vector<std::string>{other};
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(View.Entries.back(), c.Saved ? "已保存 2 项摘要到 " + listPath
                                         : "已保存 1 项摘要到 " + listPath +
                                               "，略去 1 项（最近一次校验为不一致或无法读取）");
}

INSTANTIATE_TEST_SUITE_P(
    Checks, SavedListCheckTest,
    ::testing::Values(
        TSaveCase{"OnlyDigested", {TStep::Digest}, true},
        TSaveCase{"MatchedInAList", {TStep::ListMatch}, true},
        TSaveCase{"MismatchedInAList", {TStep::ListMismatch}, false},
        TSaveCase{"MismatchedOnVerify", {TStep::VerifyMismatch}, false},
        TSaveCase{"MatchedThenMismatched", {TStep::ListMatch, TStep::VerifyMismatch}, false},
        // Digested on the file page is no check.
        TSaveCase{"MismatchedThenDigested", {TStep::ListMismatch, TStep::Digest}, false},
        TSaveCase{"MismatchedThenDigestedByTheOtherName",
                  {TStep::VerifyMismatch, TStep::DigestByLink},
                  false},
        // The earlier digest of a file that then cannot be read.
        TSaveCase{"DigestedThenUnreadableInAList", {TStep::Digest, TStep::ListUnreadable}, false},
        TSaveCase{
            "DigestedThenUnreadableOnVerify", {TStep::Digest, TStep::VerifyUnreadable}, false},
        TSaveCase{"UnreadableThenDigested", {TStep::ListUnreadable, TStep::Digest}, false},
        TSaveCase{"DigestedThenUnreadableThenDigestedByTheOtherName",
                  {TStep::Digest, TStep::VerifyUnreadable, TStep::DigestByLink},
                  false},
        // Unread, the file told no identity: the name is held against the
        // file digested by it next, and so against its other names.
        TSaveCase{"UnreadableInAListThenDigestedThenDigestedByTheOtherName",
                  {TStep::ListUnreadable, TStep::Digest, TStep::DigestByLink},
                  false},
        // A check that comes out 一致 takes it back in, by either name.
        TSaveCase{"MismatchedThenMatchedInAList", {TStep::VerifyMismatch, TStep::ListMatch}, true},
        TSaveCase{"MismatchedThenMatchedOnVerify", {TStep::ListMismatch, TStep::VerifyMatch}, true},
        TSaveCase{"UnreadableThenMatched", {TStep::VerifyUnreadable, TStep::ListMatch}, true},
        TSaveCase{"MismatchedThenMatchedByTheOtherNameThenDigested",
                  {TStep::ListMismatch, TStep::ListMatchByLink, TStep::Digest},
                  true}),
    [](const ::testing::TestParamInfo<TSaveCase>& row) { return row.param.Name; });

// After 清除 a saved list holds only what was digested since; a file whose
// check failed before 清除 stays out when digested again, until a check of it
// passes.
TEST_F(CheckCommandsTest, ClearLeavesNothingFromBeforeToSave) {
  const std::string before = Folder.Make("before.bin", 10);
  const std::string failed = Folder.Make("failed.bin", 20);
  const std::string after = Folder.Make("after.bin", 30);
  int told = 0;
  Commands.Ledger().SetSavableListener([&] { ++told; });
  Commands.DoCalc(Folder / "before.bin");
  WriteList("failed.md5", LastDigitChanged(failed) + "  failed.bin\n");
  Run([&] { Check.CheckList(Folder / "failed.md5"); });
  ASSERT_EQ(Commands.Ledger().SavableCount(), 1u);
  const int toldBefore = told;
  Commands.ButtonClearClick();
  EXPECT_TRUE(View.Entries.empty());
  EXPECT_EQ(Commands.Ledger().SavableCount(), 0u);
  EXPECT_GT(told, toldBefore) << "the button is not told to go grey";
  Run([&] { Check.SaveList(Folder / "saved.md5"); });
  ASSERT_EQ(View.Failures.size(), 1u);
  EXPECT_EQ(View.Failures[0], core::texts::NothingDigested);

  Commands.DoCalc(Folder / "after.bin");
  Commands.DoCalc(Folder / "failed.bin");
  EXPECT_EQ(Commands.Ledger().SavableCount(), 1u);
  const auto saved = [&] {
    Run([&] { Check.SaveList(Folder / "saved.md5"); });
    std::ifstream in(Folder / "saved.md5", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(saved(), after + "  after.bin\n");
  Run([&] { Check.VerifyClick(failed, Folder / "failed.bin"); });
  EXPECT_EQ(saved(), after + "  after.bin\n" + failed + "  failed.bin\n");
  EXPECT_EQ(View.Failures.size(), 1u);
}

// A check whose file was digested before 清除 and whose verdict came after
// it still speaks for that file: a pass takes back an earlier failure, so the
// file is saved once digested again.
TEST_F(CheckCommandsTest, ACheckEndedAfterClearStillSpeaksForItsFile) {
  const std::string digest = Folder.Make("file.bin", 20);
  WriteList("file.md5", LastDigitChanged(digest) + "  file.bin\n");
  Run([&] { Check.CheckList(Folder / "file.md5"); });
  ASSERT_EQ(Commands.Ledger().SavableCount(), 0u);
  Commands.DoCalc(Folder / "file.bin");  // the read of a check that 清除 interrupts
  Commands.ButtonClearClick();
  Commands.Ledger().RecordCheck(Folder / "file.bin", core::TCheckResult::Match);
  Commands.DoCalc(Folder / "file.bin");
  EXPECT_EQ(Commands.Ledger().SavableCount(), 1u);
}

// A name no list can hold (one with a NUL byte) is left out and counted; the
// others are saved all the same, and nothing but such names is a failure.
TEST_F(CheckCommandsTest, ANameNoListCanHoldDoesNotKeepTheOthersFromBeingSaved) {
  const std::string digest = Folder.Make("ok.txt", 10);
  const std::optional<core::TDigestValue> bytes = core::ParseExpectedDigest(digest).Digest;
  ASSERT_TRUE(bytes);
  Commands.Ledger().RecordDigest(Folder / "ok.txt" + std::string("\0x", 2), *bytes, {});
  const std::string listPath = Folder / "saved.md5";
  Run([&] { Check.SaveList(listPath); });
  ASSERT_EQ(View.Failures.size(), 1u);
  EXPECT_EQ(View.Failures[0], core::texts::NothingListable);
  EXPECT_FALSE(std::filesystem::exists(listPath));

  Commands.DoCalc(Folder / "ok.txt");
  Run([&] { Check.SaveList(listPath); });
  ASSERT_EQ(View.Failures.size(), 1u) << View.Failures.back();
  std::ifstream in(listPath, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            digest + "  ok.txt\n");
  EXPECT_EQ(View.Entries.back(),
            "已保存 1 项摘要到 " + listPath + "，略去 1 项（文件名不能写入校验清单）");
}

TEST_F(CheckCommandsTest, SaveFailsClearly) {
  Run([&] { Check.SaveList(Folder / "empty.md5"); });
  ASSERT_EQ(View.Failures.size(), 1u);
  EXPECT_EQ(View.Failures[0], core::texts::NothingDigested);
  EXPECT_FALSE(std::filesystem::exists(Folder.Path / "empty.md5"));

  // Every file digested was left out.
  const std::string digest = Folder.Make("a.bin", 10);
  WriteList("a.md5", LastDigitChanged(digest) + "  a.bin\n");
  Run([&] { Check.CheckList(Folder / "a.md5"); });
  Run([&] { Check.SaveList(Folder / "empty.md5"); });
  ASSERT_EQ(View.Failures.size(), 2u);
  EXPECT_EQ(View.Failures[1], core::texts::NothingSavable);
  EXPECT_FALSE(std::filesystem::exists(Folder.Path / "empty.md5"));

  Run([&] { Check.VerifyClick(digest, Folder / "a.bin"); });
  const std::string into = Folder / "no-such-folder/list.md5";
  Run([&] { Check.SaveList(into); });
  ASSERT_EQ(View.Failures.size(), 3u);
  EXPECT_EQ(View.Failures[2], "Cannot write file \"" + into + "\". No such file or directory");
}

}  // namespace

// ---------------------------------------------------------------------------
// The kinds publishers give besides MD5, with coreutils' tools as the oracle.

namespace {

struct TKindTool {
  core::TDigestKind Kind;
  const char* Tool;  // coreutils' command for the kind
};

const TKindTool KindTools[] = {{core::TDigestKind::Md5, "md5sum"},
                               {core::TDigestKind::Sha1, "sha1sum"},
                               {core::TDigestKind::Sha256, "sha256sum"},
                               {core::TDigestKind::Sha512, "sha512sum"}};

// What `tool` prints for the files, run in `folder`, with arguments
// before their names.
std::string ToolOutput(const std::filesystem::path& folder, const std::string& tool,
                       const std::string& names) {
  const auto [status, output] =
      Shell("cd " + Quoted(folder.string()) + " && " + tool + " " + names);
  if (status != 0) {
    throw std::runtime_error(tool + " failed: " + output);
  }
  return output;
}

// The counts `tool -c` gives for a list: lines ending in ": OK", in
// ": FAILED", and files it could not find.
core::TCheckCounts ToolCounts(const std::filesystem::path& folder, const std::string& tool,
                              const std::string& list) {
  const std::string output = Shell("cd " + Quoted(folder.string()) + " && " + tool + " -c " +
                                   Quoted(list) + " 2>/dev/null")
                                 .second;
  core::TCheckCounts counts;
  std::size_t at = 0;
  while (at < output.size()) {
    const std::size_t end = output.find('\n', at);
    const std::string line = output.substr(at, end - at);
    at = end == std::string::npos ? output.size() : end + 1;
    if (line.ends_with(": OK")) {
      ++counts.Match;
    } else if (line.ends_with(": FAILED")) {
      ++counts.Mismatch;
    } else if (line.ends_with(": FAILED open or read")) {
      ++counts.Missing;
    }
  }
  return counts;
}

}  // namespace

TEST_F(CheckCommandsTest, EachKindVerifiesItsFileAndNamesItsKind) {
  Folder.Make("a.iso", 70000);
  Folder.Make("b.iso", 70001);
  for (const TKindTool& tool : KindTools) {
    const core::TDigestKindInfo& kind = core::KindInfo(tool.Kind);
    const std::string digest = ToolOutput(Folder.Path, tool.Tool, "a.iso").substr(0, kind.Digits);
    Check.FieldsChanged(digest, Folder / "a.iso");
    EXPECT_EQ(Page.Problem,
              tool.Kind == core::TDigestKind::Md5 ? std::string() : core::texts::KindTaken(kind));
    EXPECT_TRUE(Page.VerifyEnabled) << kind.Name;
    Page.Verdicts.clear();
    Run([&] { Check.VerifyClick(digest, Folder / "a.iso"); });
    Run([&] { Check.VerifyClick(digest, Folder / "b.iso"); });
    ASSERT_TRUE(View.Failures.empty()) << View.Failures[0];
    ASSERT_EQ(Page.Verdicts.size(), 2u) << kind.Name;
    EXPECT_EQ(Page.Verdicts[0].Result, TCheckResult::Match) << kind.Name;
    EXPECT_EQ(Page.Verdicts[0].Kind, tool.Kind);
    EXPECT_EQ(Page.Verdicts[0].Computed, digest);
    EXPECT_EQ(Page.Verdicts[1].Result, TCheckResult::Mismatch) << kind.Name;
    EXPECT_EQ(Page.Verdicts[1].Computed.size(), kind.Digits);
    // The log names a kind that is not the file page's; MD5's lines stay
    // the file page's.
    const std::string note = core::texts::KindNote(kind);
    EXPECT_EQ(note.empty(), tool.Kind == core::TDigestKind::Md5);
    const std::vector<std::string>& entries = View.Entries;
    ASSERT_GE(entries.size(), 4u);
    EXPECT_EQ(entries[entries.size() - 4], (Folder / "a.iso") + "\r\n" + digest + note);
    EXPECT_EQ(entries[entries.size() - 3], "✔ 一致" + note);
    EXPECT_TRUE(entries.back().starts_with("✘ 不一致" + note)) << entries.back();
  }
}

TEST_F(CheckCommandsTest, ListsOfEveryKindGiveTheirToolsCounts) {
  for (const char* name : {"a.iso", "b.iso", "c.iso", "d.iso", "e.iso"}) {
    Folder.Make(name, 3000 + std::strlen(name) * 100 + static_cast<std::size_t>(name[0]));
  }
  const std::string names = "a.iso b.iso c.iso d.iso e.iso";
  std::vector<std::pair<std::string, std::string>> lists;  // name, the tool that checks it
  for (const TKindTool& tool : KindTools) {
    const std::string list =
        std::string(tool.Tool).substr(0, tool.Kind == core::TDigestKind::Md5 ? 3 : 6);
    std::string upper = core::UpperAscii(list) + "SUMS";
    WriteList(upper, ToolOutput(Folder.Path, tool.Tool, "-b " + names));
    lists.emplace_back(upper, tool.Tool);
  }
  // sha256sum's --tag lines, and Debian's signed form.
  WriteList("tagged.sha256", ToolOutput(Folder.Path, "sha256sum", "--tag " + names));
  lists.emplace_back("tagged.sha256", "sha256sum");
  WriteList("SHA256SUMS.signed",
            "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n" +
                ToolOutput(Folder.Path, "sha256sum", names) +
                "-----BEGIN PGP SIGNATURE-----\n\niQIzBAEBCAAdFiEE0000=\n=abcd\n"
                "-----END PGP SIGNATURE-----\n");
  lists.emplace_back("SHA256SUMS.signed", "sha256sum");
  // A damaged file and a missing one.
  Folder.Make("c.iso", 10);
  std::filesystem::remove(Folder.Path / "e.iso");
  for (const auto& [list, tool] : lists) {
    Run([&] { Check.CheckList(Folder / list); });
    ASSERT_TRUE(View.Failures.empty()) << list << ": " << View.Failures[0];
    const core::TCheckCounts oracle = ToolCounts(Folder.Path, tool, list);
    EXPECT_EQ(oracle.Match, 3u) << list;
    core::TCheckCounts expected;
    expected.Match = oracle.Match;
    expected.Mismatch = oracle.Mismatch;
    expected.Missing = oracle.Missing;
    EXPECT_EQ(Page.Summary, core::CountsText(expected)) << list;
    const bool signedList = list.ends_with(".signed");
    EXPECT_EQ(Page.Statuses.back().find(core::texts::SignatureNotChecked) != std::string::npos,
              signedList)
        << list;
    EXPECT_EQ(View.Entries.back().find(core::texts::SignatureNotChecked) != std::string::npos,
              signedList);
  }
}

// A file listed in every kind, as a mixed list or a BSD tag list gives it:
// each line is read in its own kind, and none takes another's reading.
TEST_F(CheckCommandsTest, OneFileListedInEveryKindMatchesInEach) {
  Folder.Make("one.iso", 300000);
  std::string list;
  for (const TKindTool& tool : KindTools) {
    list += ToolOutput(Folder.Path, tool.Tool, "--tag one.iso");
    list += ToolOutput(Folder.Path, tool.Tool, "one.iso");
  }
  WriteList("CHECKSUM", list);
  Run([&] { Check.CheckList(Folder / "CHECKSUM"); });
  ASSERT_TRUE(View.Failures.empty()) << View.Failures[0];
  ASSERT_EQ(Page.Rows.size(), 2 * std::size(KindTools));
  for (std::size_t i = 0; i < Page.Rows.size(); ++i) {
    const core::TCheckRow& row = Page.Rows[i];
    EXPECT_EQ(row.Result, TCheckResult::Match) << i << ": " << row.Reason;
    ASSERT_TRUE(row.Computed.has_value());
    EXPECT_EQ(row.Computed->Kind(), KindTools[i / 2].Kind);
  }
}

TEST_F(CheckCommandsTest, ASavedListIsOfOneKindAndPassesItsTool) {
  Folder.Make("a.iso", 5000);
  Folder.Make("b.iso", 6000);
  Folder.Make("c.iso", 7000);
  WriteList("SHA256SUMS", ToolOutput(Folder.Path, "sha256sum", "a.iso b.iso"));
  Run([&] { Check.CheckList(Folder / "SHA256SUMS"); });
  EXPECT_EQ(Check.SaveKinds(), std::vector<core::TDigestKind>{core::TDigestKind::Sha256});
  Run([&] { Check.SaveList(Folder / "saved.sha256"); });
  ASSERT_TRUE(View.Failures.empty()) << View.Failures[0];
  EXPECT_EQ(
      Shell("cd " + Quoted(Folder.Path.string()) + " && sha256sum -c --strict saved.sha256").first,
      0);
  // An MD5 digest from the file page comes after: it is the latest, and a
  // list named for neither kind is saved in it; a list named for SHA-256
  // leaves it out and says so.
  Commands.DoCalc(Folder / "c.iso");
  EXPECT_EQ(Check.SaveKinds(),
            (std::vector<core::TDigestKind>{core::TDigestKind::Md5, core::TDigestKind::Sha256}));
  Run([&] { Check.SaveList(Folder / "CHECKSUM"); });
  EXPECT_EQ(Shell("cd " + Quoted(Folder.Path.string()) + " && md5sum -c --strict CHECKSUM").first,
            0);
  EXPECT_EQ(View.Entries.back(), core::texts::SavedList(1, 0, Folder / "CHECKSUM", 0, 2,
                                                        core::KindInfo(core::TDigestKind::Md5)));
  Run([&] { Check.SaveList(Folder / "again.SHA256"); });
  EXPECT_EQ(
      Shell("cd " + Quoted(Folder.Path.string()) + " && sha256sum -c --strict again.SHA256").first,
      0);
  EXPECT_EQ(View.Entries.back(), core::texts::SavedList(2, 0, Folder / "again.SHA256", 0, 1,
                                                        core::KindInfo(core::TDigestKind::Sha256)));
  // No file's latest digest is SHA-1's: nothing is written.
  Run([&] { Check.SaveList(Folder / "none.sha1"); });
  ASSERT_EQ(View.Failures.size(), 1u);
  EXPECT_EQ(View.Failures[0],
            core::texts::NothingOfTheKind(core::KindInfo(core::TDigestKind::Sha1)));
  EXPECT_FALSE(std::filesystem::exists(Folder.Path / "none.sha1"));
}
