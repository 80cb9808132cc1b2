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
#include "fake_view.h"
#include "feeding.h"
#include "platform/file_stream.h"
#include "platform/win32/wide_path.h"

namespace {

using core::TCheckResult;

class TRowsView : public core::TCheckDisplay, public core::TCheckState {
 public:
  std::vector<core::TCheckRow> Rows;
  std::string Summary;
  void ShowExpectedNote(const std::string&, core::TNoteKind) override {}
  void SetPath(const std::string&) override {}
  void ShowVerdict(const core::TVerdict&) override {}
  void ClearVerdict() override {}
  void ShowRows(const core::TCheckTable&, core::TRowsChange) override {}
  void Arrange(core::form::TArrangement) override {}
  void ClearRows() override { Rows.clear(); }
  void AddRows(std::vector<core::TCheckRow> rows) override {
    Rows.insert(Rows.end(), rows.begin(), rows.end());
  }
  void ShowSummary(const std::string& summary) override { Summary = summary; }
  void ShowStatus(const std::string&) override {}
  void SetVerifyEnabled(bool) override {}
  void SetChecking(bool) override {}
};

class CheckListWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    Folder = platform::Narrow(temp) + "md5_check_list_" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(platform::Widen(Folder).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(platform::Widen(Folder + "\\sub").c_str(), nullptr));
  }
  void TearDown() override {
    for (const char* name : {"big.bin", "held.bin", "list.md5"}) {
      DeleteFileW(platform::Widen(Folder + "\\" + name).c_str());
    }
    RemoveDirectoryW(platform::Widen(Folder + "\\sub").c_str());
    RemoveDirectoryW(platform::Widen(Folder).c_str());
  }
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
    big[i] = static_cast<char>(i * 13 + i / 4093);
  }
  Write("big.bin", big);
  Write("held.bin", "held");
  const std::string digest = md5_test_support::OpenSslDigest(big);
  std::string list;
  for (const char* name : {"big.bin", ".\\big.bin", "BIG.BIN", "sub\\..\\big.bin"}) {
    list += digest + " *" + name + "\r\n";
  }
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
  core::SetMachineCores(8);
  commands.Run([&] { check.CheckList(Folder + "\\list.md5"); });
  core::SetMachineCores(0);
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

}  // namespace
