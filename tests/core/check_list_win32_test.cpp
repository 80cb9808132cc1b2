// A checksum list on Windows that names one file in several spellings, as
// lists made by hand and by other tools do: 一致 under every one, while a file
// another handle holds without sharing stays 无法读取.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/check_commands.h"
#include "core/commands.h"
#include "core/file_pool.h"
#include "core/texts.h"
#include "fake_view.h"
#include "feeding.h"
#include "platform/file_stream.h"
#include "platform/win32/wide_path.h"

namespace {

using core::TCheckResult;

// One object plays both roles: the tests hand it to TCheckCommands twice, as display and as state.
// It records only what they assert on; the other calls are accepted and dropped.
class TRowsView : public core::TCheckDisplay, public core::TCheckState {
 public:
  std::vector<core::TCheckRow> Rows;
  std::vector<core::TVerdict> Verdicts;
  std::string Summary;
  std::string Status;
  void ShowExpectedNote(const std::string&, core::TNoteKind) override {}
  void SetPath(const std::string&) override {}
  void ShowVerdict(const core::TVerdict& verdict) override { Verdicts.push_back(verdict); }
  void ClearVerdict() override {}
  void ShowRows(const core::TCheckTable&, core::TRowsChange) override {}
  void Arrange(core::form::TArrangement) override {}
  void ClearRows() override { Rows.clear(); }
  // Appends rather than replaces, so rows delivered in several batches still build one table, and
  // the tests can index it by position in the list.
  void AddRows(std::vector<core::TCheckRow> rows) override {
    Rows.insert(Rows.end(), rows.begin(), rows.end());
  }
  void ShowSummary(const std::string& summary) override { Summary = summary; }
  void ShowStatus(const std::string& status) override { Status = status; }
  void SetVerifyEnabled(bool) override {}
  void SetChecking(bool) override {}
};

// Gives each test its own folder under the temp directory, named by process id. Any file a new
// test creates must also be named in TearDown: RemoveDirectoryW refuses a folder that isn't empty,
// and a leftover folder makes SetUp's CreateDirectoryW fail if the id comes round again.
class CheckListWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    // GetTempPathW's result ends in a backslash, so the folder name is joined on directly.
    Folder = platform::Narrow(temp) + "md5_check_list_" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(platform::Widen(Folder).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(platform::Widen(Folder + "\\sub").c_str(), nullptr));
  }
  void TearDown() override {
    // One list of names serves every test in the fixture. Deleting a name that this test never
    // made just fails, and the result is ignored.
    for (const char* name : {"big.bin", "held.bin", "list.md5", "abc.txt", "empty.txt", "abd.txt",
                             "SHA256SUMS", "saved.sha256"}) {
      DeleteFileW(platform::Widen(Folder + "\\" + name).c_str());
    }
    // The inner folder has to go first, or the outer one isn't empty.
    RemoveDirectoryW(platform::Widen(Folder + "\\sub").c_str());
    RemoveDirectoryW(platform::Widen(Folder).c_str());
  }
  // The handle is closed before returning, so the file is free for the check to open. A failed
  // ASSERT here leaves only Write, not the test that called it.
  void Write(const std::string& name, const std::string& bytes) const {
    const HANDLE file = CreateFileW(platform::Widen(Folder + "\\" + name).c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }

  std::string Folder;
};

TEST_F(CheckListWin32Test, EverySpellingOfOneFileIsAMatchAndOnlyAnotherHoldersFileFails) {
  std::string big(2 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) {
    // The product alone repeats every 256 bytes; the quotient shifts the pattern by one every 4093
    // bytes, so blocks of the file differ. Byte 4093 is 53209 + 1, which is 218 modulo 256, not
    // 217.
    big[i] = static_cast<char>(i * 13 + i / 4093);
  }
  Write("big.bin", big);
  Write("held.bin", "held");
  const std::string digest = md5_test_support::OpenSslDigest(big);
  std::string list;
  for (const char* name : {"big.bin", ".\\big.bin", "BIG.BIN", "sub\\..\\big.bin"}) {
    list += digest + " *" + name + "\r\n";
  }
  // The digest is the right one, so this row can fail only because the file can't be opened.
  list += md5_test_support::OpenSslDigest("held") + "  held.bin\r\n";
  Write("list.md5", list);

  // Another program's handle, which shares the file with nobody.
  const HANDLE held = CreateFileW(platform::Widen(Folder + "\\held.bin").c_str(), GENERIC_READ, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  md5_core_test::TFakeView view;
  TRowsView page;
  core::TCommands commands(view);
  core::TCheckCommands check(commands, view, page, page, core::TPathStyle::Windows);
  // Each read takes longer than a worker would wait for a file it found held.
  platform::SetReadFunction(
      [](std::int64_t, void* buffer, std::size_t count, const platform::DeviceRead& device) {
        Sleep(60);
        return device(buffer, count);
      });
  // Fixes the core count, so that the run doesn't depend on the machine. It is set back to 0
  // straight after, since PoolWorkersWin32Test expects MachineCores() to follow the affinity.
  core::SetMachineCores(8);
  commands.Run([&] { check.CheckList(Folder + "\\list.md5"); });
  core::SetMachineCores(0);
  // The hook and the held handle are both released before the first assertion after the run, so a
  // failing ASSERT can't leave later tests slowed, nor held.bin impossible for TearDown to delete.
  platform::SetReadFunction({});
  CloseHandle(held);

  EXPECT_TRUE(view.Failures.empty());
  ASSERT_EQ(page.Rows.size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(page.Rows[i].Result, TCheckResult::Match)
        << page.Rows[i].Name << ": " << page.Rows[i].Reason;
  }
  EXPECT_EQ(page.Rows[4].Result, TCheckResult::Unreadable);
  core::TCheckCounts counts;
  counts.Match = 4;
  counts.Unreadable = 1;
  EXPECT_EQ(page.Summary, core::CountsText(counts));
}

// The kinds publishers give, through the system's CNG: FIPS 180's digests
// of "abc" and of the empty message, in a signed list that names one file in
// every kind (each opened without sharing, one reading after another), a
// damaged file and a missing one.
TEST_F(CheckListWin32Test, EveryKindIsCheckedThroughTheSystemsEngine) {
  const std::string md5 = "900150983cd24fb0d6963f7d28e17f72";
  const std::string sha1 = "a9993e364706816aba3e25717850c26c9cd0d89d";
  const std::string sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  const std::string sha512 =
      "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3f"
      "eebbd454d4423643ce80e2a9ac94fa54ca49f";
  const std::string emptySha1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
  Write("abc.txt", "abc");
  // Listed below under the digest of "abc", so it must come out as a mismatch. gone.txt is never
  // written.
  Write("abd.txt", "abd");
  Write("empty.txt", "");
  // Seven entries sit between the armour lines, which must yield no rows of their own. Some name
  // their kind, others give a bare digest whose length alone tells it: 128 digits for SHA-512, 40
  // for SHA-1, 64 for SHA-256.
  Write("SHA256SUMS",
        "-----BEGIN PGP SIGNED MESSAGE-----\r\nHash: SHA256\r\n\r\n"
        "SHA256 (abc.txt) = " +
            sha256 + "\r\nSHA1 (abc.txt) = " + sha1 + "\r\n" + sha512 +
            " *abc.txt\r\nMD5 (abc.txt) = " + md5 + "\r\n" + emptySha1 + "  empty.txt\r\n" +
            sha256 + "  abd.txt\r\n" + sha256 +
            "  gone.txt\r\n-----BEGIN PGP SIGNATURE-----\r\n\r\nabcd\r\n"
            "-----END PGP SIGNATURE-----\r\n");
  md5_core_test::TFakeView view;
  TRowsView page;
  core::TCommands commands(view);
  core::TCheckCommands check(commands, view, page, page, core::TPathStyle::Windows);
  core::SetMachineCores(8);
  commands.Run([&] { check.CheckList(Folder + "\\SHA256SUMS"); });
  core::SetMachineCores(0);
  ASSERT_TRUE(view.Failures.empty()) << view.Failures[0];
  ASSERT_EQ(page.Rows.size(), 7u);
  core::TCheckCounts counts;
  // abc.txt under four kinds, plus the empty file: these are the first five rows, which the loop
  // below relies on.
  counts.Match = 5;
  counts.Mismatch = 1;
  counts.Missing = 1;
  EXPECT_EQ(page.Summary, core::CountsText(counts));
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(page.Rows[i].Result, TCheckResult::Match) << i << ": " << page.Rows[i].Reason;
  }
  EXPECT_NE(page.Status.find(core::texts::SignatureNotChecked), std::string::npos);

  // Verify by SHA-256, and a list saved in it.
  commands.Run([&] { check.VerifyClick(sha256, Folder + "\\abc.txt"); });
  ASSERT_EQ(page.Verdicts.size(), 1u);
  EXPECT_EQ(page.Verdicts[0].Result, TCheckResult::Match);
  // VerifyClick was given no kind, only the digest and the path.
  EXPECT_EQ(page.Verdicts[0].Kind, core::TDigestKind::Sha256);
  // Saves the single verification just made, not the seven rows of the earlier list.
  commands.Run([&] { check.SaveList(Folder + "\\saved.sha256"); });
  ASSERT_TRUE(view.Failures.empty()) << view.Failures[0];
  const HANDLE saved = CreateFileW(platform::Widen(Folder + "\\saved.sha256").c_str(), GENERIC_READ,
                                   0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(saved, INVALID_HANDLE_VALUE);
  char bytes[512] = {};
  DWORD read = 0;
  ReadFile(saved, bytes, sizeof bytes, &read, nullptr);
  CloseHandle(saved);
  // Built from the byte count read, so anything beyond the expected 74 bytes (64 digits, two
  // spaces, seven letters of name, a newline) would fail the comparison.
  EXPECT_EQ(std::string(bytes, read), sha256 + "  abc.txt\n");
}

// Started with `start /affinity 1`, or limited since, the pools start one
// worker, not one for each core the machine has.
TEST(PoolWorkersWin32Test, FollowTheProcesssAffinity) {
  DWORD_PTR saved = 0;
  DWORD_PTR system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &saved, &system));
  // Isolates the lowest set bit: for 1100 the negation ends in 0100, and the AND leaves 0100.
  // Taking it from the current mask picks a processor this process may really use, which a plain 1
  // might not.
  const DWORD_PTR lowest = saved & (~saved + 1);
  ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), lowest));
  const unsigned cores = core::MachineCores();
  // Affinity belongs to the whole process, so it is restored before the result is checked.
  SetProcessAffinityMask(GetCurrentProcess(), saved);
  EXPECT_EQ(cores, 1u);
}

}  // namespace
