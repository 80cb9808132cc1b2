// Checksum lists read and written as md5sum does.
#include "core/checksum_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/ascii_text.h"
#include "core/md5_value.h"
#include "core/texts.h"
#include "digest/md5.h"

namespace {

using core::TEntryForm;

const std::string EmptyDigest = "d41d8cd98f00b204e9800998ecf8427e";

std::string Hex(const core::TDigestValue& digest) {
  return digest.Hex();
}

core::TDigestValue Md5Of(std::string_view text) {
  md5::TDigest digest;
  md5::DigestOfString(text, digest);
  return core::Md5Value(digest);
}

// Names and digests in the order of the list, which is how the checks below
// compare two lists.
std::vector<std::pair<std::string, std::string>> NamesAndDigests(
    const std::vector<core::TChecksumEntry>& entries) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const core::TChecksumEntry& entry : entries) {
    pairs.emplace_back(entry.Name, Hex(entry.Digest));
  }
  return pairs;
}

// ---------------------------------------------------------------------------
// md5sum as the oracle: the names that trouble a list, as real files.

class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "checksum_list.XXXXXX").string();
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

  std::filesystem::path Path;
};

struct TCommandResult {
  std::string Output;
  int ExitCode = -1;
};

TCommandResult RunShell(const std::string& command) {
  TCommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return result;
  }
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    result.Output.append(buffer, n);
  }
  const int status = pclose(pipe);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Our temporary folders hold no quote; the names inside are reached by glob.
std::string InFolder(const std::filesystem::path& folder, const std::string& command) {
  return "cd '" + folder.string() + "' && LC_ALL=C " + command;
}

class Md5sumOracleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& name : Names) {
      const std::string content = "content of " + name;
      std::ofstream(Files.Path / name, std::ios::binary) << content;
      core::TChecksumEntry entry;
      entry.Name = name;
      entry.Digest = Md5Of(content);
      Expected[name] = Hex(entry.Digest);
      Entries.push_back(entry);
    }
  }

  // Each entry of `list` must be one of the files, with its digest, and every
  // file must be listed once.
  void ExpectEveryFile(const core::TChecksumList& list, TEntryForm form) {
    for (const core::TChecksumListError& error : list.Errors) {
      ADD_FAILURE() << error.Message;
    }
    std::map<std::string, std::string> listed;
    for (const core::TChecksumEntry& entry : list.Entries) {
      EXPECT_EQ(entry.Form, form) << entry.Name;
      EXPECT_TRUE(listed.emplace(entry.Name, Hex(entry.Digest)).second) << entry.Name;
    }
    EXPECT_EQ(listed, Expected);
  }

  const std::vector<std::string> Names = {
      "plain.txt",
      "with space.txt",
      " leading space",
      "trailing space ",
      "*leading star",
      "**two stars",
      "back\\slash",
      "escape look-alike \\n\\\\",
      "line\nbreak",
      "carriage\rreturn",
      "ends in a carriage return\r",
      "\nstarts with a line feed",
      "tab\tinside",
      "caf\xe9 in Latin-1",
      "\xff\xfe not UTF-8",
      "文件 (副本).txt",
      "paren) = 0123",
      "MD5 (x) = y",
      "#hash",
  };
  TempFolder Files;
  std::map<std::string, std::string> Expected;  // name: digest in hexadecimal
  std::vector<core::TChecksumEntry> Entries;    // the same, as the page would write them
};

TEST_F(Md5sumOracleTest, ReadsEveryFormMd5sumWrites) {
  const std::pair<const char*, TEntryForm> modes[] = {
      {"md5sum -- *", TEntryForm::Text},
      {"md5sum -b -- *", TEntryForm::Binary},
      {"md5sum --tag -- *", TEntryForm::Tag},
  };
  for (const auto& [command, form] : modes) {
    SCOPED_TRACE(command);
    const TCommandResult run = RunShell(InFolder(Files.Path, command));
    ASSERT_EQ(run.ExitCode, 0);
    ExpectEveryFile(core::ParseChecksumList(run.Output), form);
  }
}

TEST_F(Md5sumOracleTest, WritesWhatMd5sumWritesAndMd5sumChecksIt) {
  // Read from the tagged form and written in text form, the list must be
  // md5sum's text output byte for byte, escapes included.
  const TCommandResult tagged = RunShell(InFolder(Files.Path, "md5sum --tag -- *"));
  const TCommandResult text = RunShell(InFolder(Files.Path, "md5sum -- *"));
  ASSERT_EQ(tagged.ExitCode, 0);
  ASSERT_EQ(text.ExitCode, 0);
  const std::string written =
      core::WriteChecksumList(core::ParseChecksumList(tagged.Output).Entries);
  EXPECT_EQ(written, text.Output);

  // Written from our own entries and kept outside the folder it lists.
  std::vector<core::TChecksumEntry> entries = Entries;
  TempFolder listFolder;
  const auto check = [&](const std::string& list) {
    std::ofstream(listFolder.Path / "list.md5", std::ios::binary) << list;
    return RunShell(InFolder(Files.Path, "md5sum -c --strict --quiet '" +
                                             (listFolder.Path / "list.md5").string() + "' 2>&1"));
  };
  const TCommandResult checked = check(core::WriteChecksumList(entries));
  EXPECT_EQ(checked.ExitCode, 0) << checked.Output;

  // The same check must fail when one digest is wrong.
  entries.back().Digest[0] ^= 1;
  EXPECT_NE(check(core::WriteChecksumList(entries)).ExitCode, 0);
}

// ---------------------------------------------------------------------------
// Lines that hold an entry.

struct TAcceptedCase {
  const char* Name;
  std::string Line;
  std::string EntryName;
  TEntryForm Form;
};

class AcceptedLineTest : public ::testing::TestWithParam<TAcceptedCase> {};

TEST_P(AcceptedLineTest, GivesTheNameAndDigest) {
  const TAcceptedCase& c = GetParam();
  const core::TChecksumList list = core::ParseChecksumList(c.Line + "\n");
  ASSERT_TRUE(list.Errors.empty()) << list.Errors[0].Message;
  ASSERT_EQ(list.Entries.size(), 1u);
  EXPECT_EQ(list.Entries[0].Name, c.EntryName);
  EXPECT_EQ(Hex(list.Entries[0].Digest), EmptyDigest);
  EXPECT_EQ(list.Entries[0].Form, c.Form);
  EXPECT_EQ(list.Entries[0].LineNumber, 1u);
}

const std::string Upper = "D41D8CD98F00B204E9800998ECF8427E";
const std::string Mixed = "D41d8cD98f00B204e9800998ECF8427e";

INSTANTIATE_TEST_SUITE_P(
    Lines, AcceptedLineTest,
    ::testing::Values(
        TAcceptedCase{"Text", EmptyDigest + "  a.iso", "a.iso", TEntryForm::Text},
        TAcceptedCase{"Binary", EmptyDigest + " *a.iso", "a.iso", TEntryForm::Binary},
        TAcceptedCase{"UpperCase", Upper + "  a", "a", TEntryForm::Text},
        TAcceptedCase{"MixedCase", Mixed + "  a", "a", TEntryForm::Text},
        TAcceptedCase{"LeadingBlanks", " \t" + EmptyDigest + "  a", "a", TEntryForm::Text},
        TAcceptedCase{"TabAfterDigest", EmptyDigest + "\t*a", "a", TEntryForm::Binary},
        TAcceptedCase{"NameWithBlanks", EmptyDigest + "   a b ", " a b ", TEntryForm::Text},
        TAcceptedCase{"TextNameWithStar", EmptyDigest + "  *a", "*a", TEntryForm::Text},
        TAcceptedCase{"BinaryNameWithStar", EmptyDigest + " **a", "*a", TEntryForm::Binary},
        TAcceptedCase{"UnescapedBackslash", EmptyDigest + "  a\\nb", "a\\nb", TEntryForm::Text},
        TAcceptedCase{"CarriageReturnInside", EmptyDigest + "  a\rb", "a\rb", TEntryForm::Text},
        TAcceptedCase{"Escaped", "\\" + EmptyDigest + "  a\\\\b\\nc\\rd", "a\\b\nc\rd",
                      TEntryForm::Text},
        TAcceptedCase{"EscapedBinary", "\\" + EmptyDigest + " *\\n", "\n", TEntryForm::Binary},
        TAcceptedCase{"NotUtf8", EmptyDigest + "  caf\xe9", "caf\xe9", TEntryForm::Text},
        TAcceptedCase{"Tag", "MD5 (a b.iso) = " + EmptyDigest, "a b.iso", TEntryForm::Tag},
        TAcceptedCase{"TagUpperCase", "MD5 (a) = " + Upper, "a", TEntryForm::Tag},
        TAcceptedCase{"TagTight", "MD5(a)=" + EmptyDigest, "a", TEntryForm::Tag},
        TAcceptedCase{"TagParenthesesInName", "MD5 (a) = (b)) = " + EmptyDigest, "a) = (b)",
                      TEntryForm::Tag},
        TAcceptedCase{"TagEscaped", "\\MD5 (a\\\\b\\nc) = " + EmptyDigest, "a\\b\nc",
                      TEntryForm::Tag},
        // BSD's `md5 -r`: one blank, which a first line decides for the
        // list; as md5sum reads it, a blank or a star after it is the name's.
        TAcceptedCase{"Reversed", EmptyDigest + " a.iso", "a.iso", TEntryForm::Reversed},
        TAcceptedCase{"ReversedNameIsABlank", EmptyDigest + "  ", " ", TEntryForm::Reversed},
        TAcceptedCase{"ReversedNameIsAStar", EmptyDigest + " *", "*", TEntryForm::Reversed},
        TAcceptedCase{"ReversedAfterATab", EmptyDigest + "\ta", "a", TEntryForm::Reversed}),
    [](const auto& param) { return std::string(param.param.Name); });

// ---------------------------------------------------------------------------
// Lines that do not, each with what the user is told.

struct TRefusedCase {
  const char* Name;
  std::string Line;
  std::string Message;
};

class RefusedLineTest : public ::testing::TestWithParam<TRefusedCase> {};

TEST_P(RefusedLineTest, TellsWhatIsWrong) {
  const TRefusedCase& c = GetParam();
  const core::TChecksumList list = core::ParseChecksumList(c.Line + "\n");
  EXPECT_TRUE(list.Entries.empty());
  ASSERT_EQ(list.Errors.size(), 1u);
  EXPECT_EQ(list.Errors[0].LineNumber, 1u);
  EXPECT_EQ(list.Errors[0].Message, "第 1 行：" + c.Message);
}

const std::string ShortDigest = EmptyDigest.substr(0, 31);
const std::string Separator =
    "摘要后应为两个空格（文本方式）或一个空格加“*”（二进制方式），再接文件名";

INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedLineTest,
    ::testing::Values(
        TRefusedCase{"ShortDigest", ShortDigest + "  a", core::texts::DigestOfNoKind(31)},
        TRefusedCase{"Sha224Digest", std::string(56, 'a') + "  a", core::texts::DigestOfNoKind(56)},
        TRefusedCase{"TagOfAnotherLength", "SHA256 (a) = " + EmptyDigest,
                     "摘要只有 32 位十六进制数字，SHA-256 摘要应为 64 位"},
        TRefusedCase{"TagUnknown", "WHIRLPOOL (a) = " + EmptyDigest,
                     std::string(core::texts::LineNotRecognised)},
        TRefusedCase{"NonHexDigit", ShortDigest + "g  a",
                     "摘要的第 32 个字符不是十六进制数字：“g”"},
        TRefusedCase{"NonHexCharacter", "d41d8cd9文件  a",
                     "摘要的第 9 个字符不是十六进制数字：“文”"},
        TRefusedCase{"NonHexByte", "d41d8cd9\xff  a",
                     "摘要的第 9 个字符不是十六进制数字：字节 0xff"},
        TRefusedCase{"NonHexControl", "d41d8cd9\x1b  a",
                     "摘要的第 9 个字符不是十六进制数字：控制字符 0x1b"},
        TRefusedCase{"NotAList", "hello world",
                     "无法识别：行应以十六进制的摘要或“SHA256 (”这样的算法标记开头"},
        TRefusedCase{"CommentAfterBlank", " # note", std::string(core::texts::LineNotRecognised)},
        TRefusedCase{"NameRunsOn", EmptyDigest + "a.iso", Separator},
        TRefusedCase{"Sha256NameRunsOn", std::string(64, 'a') + "*a.iso", Separator},
        TRefusedCase{"DigestAlone", EmptyDigest, Separator},
        TRefusedCase{"EmptyName", EmptyDigest + " ", "文件名为空"},
        TRefusedCase{"NulByte", EmptyDigest + "  a" + std::string(1, '\0') + "b",
                     "行中含有空字节 (NUL)"},
        TRefusedCase{"BadEscape", "\\" + EmptyDigest + "  a\\tb",
                     "文件名中的转义无效：反斜杠后是“t”，只能是 \\、n 或 r"},
        TRefusedCase{"LoneBackslash", "\\" + EmptyDigest + "  a\\",
                     "文件名以单独的反斜杠结尾（转义的行中反斜杠应写作 \\\\）"},
        TRefusedCase{"TagNoParenthesis", "MD5 a = " + EmptyDigest, "“MD5”后应为“ (文件名) = 摘要”"},
        TRefusedCase{"TagNoClose", "MD5 (a = " + EmptyDigest, "缺少文件名后的“)”"},
        TRefusedCase{"TagNoEquals", "MD5 (a) " + EmptyDigest, "文件名后的“)”之后应为“= 摘要”"},
        TRefusedCase{"TagNoDigest", "MD5 (a) = ", "缺少摘要"},
        TRefusedCase{"TagShortDigest", "MD5 (a) = " + ShortDigest,
                     "摘要只有 31 位十六进制数字，MD5 摘要应为 32 位"},
        TRefusedCase{"TagTrailingBlank", "MD5 (a) = " + EmptyDigest + " ",
                     "摘要的第 33 个字符不是十六进制数字：空格"},
        TRefusedCase{"TagEmptyName", "MD5 () = " + EmptyDigest, "文件名为空"},
        TRefusedCase{"TagBadEscape", "\\MD5 (a\\x) = " + EmptyDigest,
                     "文件名中的转义无效：反斜杠后是“x”，只能是 \\、n 或 r"},
        TRefusedCase{"NameTooLong", EmptyDigest + "  " + std::string(core::MaxNameLength + 1, 'a'),
                     "文件名太长（超过 " + std::to_string(core::MaxNameLength) + " 字节）"},
        TRefusedCase{"LineTooLong", EmptyDigest + "  " + std::string(core::MaxLineLength, 'a'),
                     "行太长（超过 64 KiB），不像校验清单中的一行"}),
    [](const auto& param) { return std::string(param.param.Name); });

// ---------------------------------------------------------------------------
// The list as a whole.

TEST(ChecksumListTest, SkipsBlankAndCommentLinesAndGoesOnAfterErrors) {
  const std::string bytes = "\xEF\xBB\xBF# made by hand\r\n" +          // 1
                            EmptyDigest + "  first\r\n" +               // 2
                            "\r\n" +                                    // 3
                            " \t\n" +                                   // 4
                            ShortDigest + "  broken\n" +                // 5
                            "#" + ShortDigest + "  commented out\n" +   // 6
                            "MD5 (tagged) = " + EmptyDigest + "\r\n" +  // 7
                            "\xEF\xBB\xBF" + EmptyDigest + "  bom\n" +  // 8
                            EmptyDigest + " *last, no line end\r";      // 9
  const core::TChecksumList list = core::ParseChecksumList(bytes);
  ASSERT_EQ(list.Entries.size(), 3u);
  EXPECT_EQ(list.Entries[0].Name, "first");
  EXPECT_EQ(list.Entries[0].LineNumber, 2u);
  EXPECT_EQ(list.Entries[1].Name, "tagged");
  EXPECT_EQ(list.Entries[1].LineNumber, 7u);
  EXPECT_EQ(list.Entries[2].Name, "last, no line end");
  EXPECT_EQ(list.Entries[2].LineNumber, 9u);
  ASSERT_EQ(list.Errors.size(), 2u);
  EXPECT_EQ(list.Errors[0].LineNumber, 5u);
  EXPECT_TRUE(list.Errors[0].Message.starts_with("第 5 行："));
  EXPECT_EQ(list.Errors[1].LineNumber, 8u);
}

// ---------------------------------------------------------------------------
// Every kind, in every form its tools write.

struct TKindDigest {
  core::TDigestKind Kind;
  std::string Hex;  // of "abc"
};

const std::vector<TKindDigest>& AbcDigests() {
  static const std::vector<TKindDigest> digests = {
      {core::TDigestKind::Md5, "900150983cd24fb0d6963f7d28e17f72"},
      {core::TDigestKind::Sha1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {core::TDigestKind::Sha256,
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {core::TDigestKind::Sha384,
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c"
       "8"
       "25a7"},
      {core::TDigestKind::Sha512,
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3f"
       "e"
       "ebbd454d4423643ce80e2a9ac94fa54ca49f"},
  };
  return digests;
}

TEST(ChecksumListKindsTest, EachLineIsReadInItsOwnKind) {
  for (const TKindDigest& abc : AbcDigests()) {
    const core::TDigestKindInfo& kind = core::KindInfo(abc.Kind);
    const std::string upper = core::UpperAscii(abc.Hex);
    // sha256sum's text, binary and escaped lines, its --tag line, BSD's
    // `sha256 -r`, each in a list of its own.
    const std::vector<std::pair<std::string, TEntryForm>> lines = {
        {abc.Hex + "  abc.txt", TEntryForm::Text},
        {upper + " *abc.txt", TEntryForm::Binary},
        {"\\" + abc.Hex + "  abc\\\\.txt", TEntryForm::Text},
        {std::string(kind.Tag) + " (abc.txt) = " + abc.Hex, TEntryForm::Tag},
        {"\\" + std::string(kind.Tag) + " (abc\\n.txt) = " + upper, TEntryForm::Tag},
        {abc.Hex + " abc.txt", TEntryForm::Reversed},
    };
    for (const auto& [line, form] : lines) {
      const core::TChecksumList list = core::ParseChecksumList("\xEF\xBB\xBF" + line + "\r\n");
      ASSERT_TRUE(list.Errors.empty()) << line << ": " << list.Errors[0].Message;
      ASSERT_EQ(list.Entries.size(), 1u) << line;
      EXPECT_EQ(list.Entries[0].Digest.Kind(), abc.Kind) << line;
      EXPECT_EQ(Hex(list.Entries[0].Digest), abc.Hex) << line;
      EXPECT_EQ(list.Entries[0].Form, form) << line;
      EXPECT_TRUE(list.Entries[0].Name.starts_with("abc")) << line;
    }
  }
}

TEST(ChecksumListKindsTest, AListMayMixKindsAndFormsAsFedorasDo) {
  // A CHECKSUM file: a PGP-less mix of tagged SHA256 lines, a comment, and
  // the untagged lines of other tools.
  const std::string bytes = std::string("# Fedora-Server-41-x86_64-CHECKSUM\n") +  // 1
                            "SHA256 (a.iso) = " + AbcDigests()[2].Hex + "\n" +     // 2
                            AbcDigests()[0].Hex + "  b.iso\n" +                    // 3
                            "SHA1 (c.iso) = " + AbcDigests()[1].Hex + "\n" +       // 4
                            AbcDigests()[4].Hex + " *d.iso\n" +                    // 5
                            "MD5 (e.iso) = " + AbcDigests()[0].Hex + "\n";         // 6
  const core::TChecksumList list = core::ParseChecksumList(bytes);
  ASSERT_TRUE(list.Errors.empty()) << list.Errors[0].Message;
  const std::vector<core::TDigestKind> kinds = {core::TDigestKind::Sha256, core::TDigestKind::Md5,
                                                core::TDigestKind::Sha1, core::TDigestKind::Sha512,
                                                core::TDigestKind::Md5};
  ASSERT_EQ(list.Entries.size(), kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(list.Entries[i].Digest.Kind(), kinds[i]) << list.Entries[i].Name;
    EXPECT_EQ(list.Entries[i].LineNumber, i + 2);
  }
  EXPECT_FALSE(list.Signed);
}

// md5sum's rule: the first untagged line decides between its form and BSD's
// one-blank form, so a name with a leading blank never passes for another.
TEST(ChecksumListKindsTest, TheFirstUntaggedLineDecidesTheForm) {
  const std::string& d = EmptyDigest;
  struct TCase {
    std::string Bytes;
    std::vector<std::string> Names;
    std::vector<std::size_t> ErrorLines;
  };
  const std::vector<TCase> cases = {
      {d + "  a\n" + d + " b\n" + d + "  c\n", {"a", "c"}, {2}},
      {d + " a\n" + d + "  b\n" + d + " *c\n", {"a", " b", "*c"}, {}},
      {"MD5 (t) = " + d + "\n" + d + " a\n" + d + "  b\n", {"t", "a", " b"}, {}},
      {"not a line\n" + d + " a\n" + d + "  b\n", {"a", " b"}, {1}},
  };
  for (const TCase& c : cases) {
    const core::TChecksumList list = core::ParseChecksumList(c.Bytes);
    std::vector<std::string> names;
    for (const core::TChecksumEntry& entry : list.Entries) {
      names.push_back(entry.Name);
    }
    std::vector<std::size_t> errors;
    for (const core::TChecksumListError& error : list.Errors) {
      errors.push_back(error.LineNumber);
    }
    EXPECT_EQ(names, c.Names) << c.Bytes;
    EXPECT_EQ(errors, c.ErrorLines) << c.Bytes;
  }
}

TEST(ChecksumListKindsTest, ASignedListIsReadForItsLinesAndSaysItWasSigned) {
  // As Debian's and Ubuntu's SHA256SUMS are signed in the clear: headers up
  // to an empty line, the text (a line starting with a dash behind "- "),
  // then the signature, none of which is an entry or an error.
  const std::string& sha = AbcDigests()[2].Hex;
  const std::string bytes = std::string("-----BEGIN PGP SIGNED MESSAGE-----\r\n") +  // 1
                            "Hash: SHA512\r\n" +                                     // 2
                            "\r\n" +                                                 // 3
                            sha + " *ubuntu.iso\r\n" +                               // 4
                            "- " + sha + "  -dash.iso\r\n" +                         // 5
                            "-----BEGIN PGP SIGNATURE-----\r\n" +                    // 6
                            "\r\n" +                                                 // 7
                            "iQIzBAEBCgAdFiEE+not+a+real+signature=\r\n" +           // 8
                            "=AbCd\r\n" +                                            // 9
                            "-----END PGP SIGNATURE-----\r\n";                       // 10
  const core::TChecksumList list = core::ParseChecksumList(bytes);
  EXPECT_TRUE(list.Signed);
  EXPECT_TRUE(list.Errors.empty()) << list.Errors[0].Message;
  ASSERT_EQ(list.Entries.size(), 2u);
  EXPECT_EQ(list.Entries[0].Name, "ubuntu.iso");
  EXPECT_EQ(list.Entries[0].LineNumber, 4u);
  EXPECT_EQ(list.Entries[1].Name, "-dash.iso");
  EXPECT_EQ(list.Entries[1].Digest.Kind(), core::TDigestKind::Sha256);
  // Not signed: the same lines, a heading that is no list line.
  const core::TChecksumList plain = core::ParseChecksumList("Hash: SHA512\n" + sha + "  a\n");
  EXPECT_FALSE(plain.Signed);
  EXPECT_EQ(plain.Errors.size(), 1u);
}

TEST(ChecksumListTest, EmptyListsHoldNothing) {
  for (const char* bytes : {"", "\xEF\xBB\xBF", "\n\n", "# only a comment"}) {
    const core::TChecksumList list = core::ParseChecksumList(bytes);
    EXPECT_TRUE(list.Entries.empty());
    EXPECT_TRUE(list.Errors.empty());
  }
}

TEST(ChecksumListTest, ReadsAHundredThousandLines) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) {
    bytes += i % 10 == 9 ? "not a line " + std::to_string(i)
                         : EmptyDigest + "  file " + std::to_string(i);
    bytes += '\n';
  }
  const core::TChecksumList list = core::ParseChecksumList(bytes);
  ASSERT_EQ(list.Entries.size(), 90000u);
  ASSERT_EQ(list.Errors.size(), 10000u);
  EXPECT_EQ(list.Entries.back().Name, "file 99998");
  EXPECT_EQ(list.Entries.back().LineNumber, 99999u);
  EXPECT_EQ(list.Errors.back().LineNumber, 100000u);
}

// ---------------------------------------------------------------------------
// Lists in the user's code page.

// Stands in for the system's GBK decoder: "\xd6\xd0" is 中, "\xce\xc4" 文; it
// marks every other byte so a line decoded that should not be shows.
std::string FakeGbk(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::string_view pair = bytes.substr(i, 2);
    if (pair == "\xd6\xd0" || pair == "\xce\xc4") {
      text += pair == "\xd6\xd0" ? "中" : "文";
      ++i;
    } else {
      text += static_cast<unsigned char>(bytes[i]) < 0x80 ? std::string(1, bytes[i]) : "?";
    }
  }
  return "[" + text + "]";
}

TEST(ListTextAsUtf8Test, DecodesOnlyTheLinesThatAreNotUtf8) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"UTF-8 stays", EmptyDigest + "  中文\n"},
      {"a UTF-8 list keeps even bytes a code page would read",
       "\xEF\xBB\xBF" + EmptyDigest + "  \xd6\xd0\n"},
      {"", ""},
  };
  for (const auto& [what, bytes] : cases) {
    EXPECT_EQ(core::ListTextAsUtf8(bytes, FakeGbk), bytes) << what;
  }
  // Line by line, their ends kept: the GBK line is decoded, the UTF-8 and
  // ASCII ones are not, and a backslash among GBK bytes is the line's own.
  const std::string mixed = EmptyDigest + "  \xd6\xd0\xce\xc4\\a.txt\r\n" + EmptyDigest +
                            "  中文.txt\n" + EmptyDigest + "  \xd6\xd0";
  EXPECT_EQ(core::ListTextAsUtf8(mixed, FakeGbk), "[" + EmptyDigest + "  中文\\a.txt\r]\n" +
                                                      EmptyDigest + "  中文.txt\n[" + EmptyDigest +
                                                      "  中]");
  const core::TChecksumList list = core::ParseChecksumList(core::ListTextAsUtf8(
      EmptyDigest + "  \xd6\xd0\xce\xc4\\a.txt\r\n", [](std::string_view bytes) {
        std::string text = FakeGbk(bytes);
        return text.substr(1, text.size() - 2);
      }));
  ASSERT_EQ(list.Entries.size(), 1u);
  EXPECT_EQ(list.Entries[0].Name, "中文\\a.txt");
}

// ---------------------------------------------------------------------------
// Writing.

// UTF-16 code units as bytes behind their byte-order mark, as Notepad's
// "Unicode" (little-endian) and its "Unicode big endian" write them.
std::string Utf16Bytes(std::u16string_view units, bool little) {
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : units) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xff);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

const std::u16string EmptyDigest16 = u"d41d8cd98f00b204e9800998ecf8427e";

struct TListTextCase {
  const char* Name;
  std::string Bytes;
  std::optional<std::string> Text;  // nothing: refused as no text
};

class ListTextTest : public ::testing::TestWithParam<TListTextCase> {};

TEST_P(ListTextTest, IsTheTextTheListHolds) {
  const std::optional<std::string> text = core::ListText(GetParam().Bytes);
  ASSERT_EQ(text.has_value(), GetParam().Text.has_value());
  if (text) {
    EXPECT_EQ(*text, *GetParam().Text);
    // The reader takes it as it takes the same list written in UTF-8.
    const core::TChecksumList list = core::ParseChecksumList(*text);
    const core::TChecksumList utf8 = core::ParseChecksumList(*GetParam().Text);
    EXPECT_EQ(NamesAndDigests(list.Entries), NamesAndDigests(utf8.Entries));
    EXPECT_EQ(list.Errors.size(), utf8.Errors.size());
  }
}

const std::string Utf8Mark = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    Lists, ListTextTest,
    ::testing::Values(
        TListTextCase{"LittleEndian", Utf16Bytes(EmptyDigest16 + u"  a.txt\n", true),
                      Utf8Mark + EmptyDigest + "  a.txt\n"},
        TListTextCase{"BigEndian", Utf16Bytes(EmptyDigest16 + u"  a.txt\n", false),
                      Utf8Mark + EmptyDigest + "  a.txt\n"},
        // Windows PowerShell 5's `>`.
        TListTextCase{
            "CrLf",
            Utf16Bytes(EmptyDigest16 + u"  a.txt\r\n" + EmptyDigest16 + u" *b.bin\r\n", true),
            Utf8Mark + EmptyDigest + "  a.txt\r\n" + EmptyDigest + " *b.bin\r\n"},
        TListTextCase{"ChineseName", Utf16Bytes(EmptyDigest16 + u"  下载\\报告 2024.txt\r\n", true),
                      Utf8Mark + EmptyDigest + "  下载\\报告 2024.txt\r\n"},
        TListTextCase{"BeyondTheBasicPlane", Utf16Bytes(EmptyDigest16 + u"  \U0001F600.txt", false),
                      Utf8Mark + EmptyDigest + "  \xF0\x9F\x98\x80.txt"},
        // A Windows name may hold one: it is carried as its three-byte form.
        TListTextCase{"UnpairedSurrogates",
                      Utf16Bytes(EmptyDigest16 + u"  a" + std::u16string(1, char16_t{0xD800}) +
                                     u"b" + std::u16string(1, char16_t{0xDC00}),
                                 true),
                      Utf8Mark + EmptyDigest + "  a\xED\xA0\x80" + "b\xED\xB0\x80"},
        // Cut short: the stray byte shows where the list ends.
        TListTextCase{"OddByteCount", Utf16Bytes(EmptyDigest16 + u"  a.txt\n", true) + "b",
                      Utf8Mark + EmptyDigest + "  a.txt\n\xEF\xBF\xBD"},
        TListTextCase{"OnlyTheMark", "\xFF\xFE", Utf8Mark},
        TListTextCase{"Utf8StaysAsItIs", EmptyDigest + "  中文\n", EmptyDigest + "  中文\n"},
        TListTextCase{"Utf8MarkStays", Utf8Mark + EmptyDigest + "  a\n",
                      Utf8Mark + EmptyDigest + "  a\n"},
        TListTextCase{"Empty", "", ""},
        // NUL bytes and no mark: not text, whatever else it holds.
        TListTextCase{"Utf16WithoutAMark",
                      Utf16Bytes(EmptyDigest16 + u"  a.txt\r\n", true).substr(2), std::nullopt},
        TListTextCase{"NulInUtf8", Utf8Mark + EmptyDigest + "  a\n" + std::string(1, '\0'),
                      std::nullopt},
        TListTextCase{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), std::nullopt}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(WriteChecksumListTest, WritesBackWhatItRead) {
  const std::string bytes = "\\MD5 (a\\\\b) = " + Upper + "\n" + EmptyDigest + " *c\rd\n" + "\\" +
                            EmptyDigest + "  \\n\n" + "MD5 (e) = " + EmptyDigest + "\n";
  const core::TChecksumList read = core::ParseChecksumList(bytes);
  ASSERT_EQ(read.Entries.size(), 4u);
  const std::string written = core::WriteChecksumList(read.Entries);
  EXPECT_EQ(written, "\\" + EmptyDigest + "  a\\\\b\n" + "\\" + EmptyDigest + "  c\\rd\n" + "\\" +
                         EmptyDigest + "  \\n\n" + EmptyDigest + "  e\n");
  const core::TChecksumList again = core::ParseChecksumList(written);
  EXPECT_TRUE(again.Errors.empty());
  EXPECT_EQ(NamesAndDigests(again.Entries), NamesAndDigests(read.Entries));
}

TEST(WriteChecksumListTest, TheLongestNameOfBackslashesIsReadBack) {
  core::TChecksumEntry entry;
  entry.Name = std::string(core::MaxNameLength, '\\');
  const std::string written = core::WriteChecksumList({&entry, 1});
  EXPECT_LE(written.size() - 1, core::MaxLineLength);
  const core::TChecksumList read = core::ParseChecksumList(written);
  ASSERT_EQ(read.Entries.size(), 1u);
  EXPECT_EQ(read.Entries[0].Name, entry.Name);
}

// Windows names keep their backslashes plain, as the Windows tools write and
// read them; only a line break, which no Windows name holds, still needs
// md5sum's escape. Every list written reads back as it was.
TEST(WriteChecksumListTest, WindowsNamesKeepTheirBackslashes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"中文目录\\报告 2024.txt", EmptyDigest + "  中文目录\\报告 2024.txt\n"},
      {"C:\\tools\\x64\\app.exe", EmptyDigest + "  C:\\tools\\x64\\app.exe\n"},
      {"\\\\server\\share\\a.txt", EmptyDigest + "  \\\\server\\share\\a.txt\n"},
      {"\\\\?\\C:\\a.txt", EmptyDigest + "  \\\\?\\C:\\a.txt\n"},
      {"a\\b\nc", "\\" + EmptyDigest + "  a\\\\b\\nc\n"},
  };
  for (const auto& [name, line] : cases) {
    core::TChecksumEntry entry;
    entry.Name = name;
    entry.Digest = Md5Of("");
    const std::string written = core::WriteChecksumList({&entry, 1}, core::TPathStyle::Windows);
    EXPECT_EQ(written, line);
    const core::TChecksumList read = core::ParseChecksumList(written);
    ASSERT_EQ(read.Entries.size(), 1u) << line;
    EXPECT_EQ(read.Entries[0].Name, name);
  }
}

TEST(WriteChecksumListTest, RefusesNamesNoListCanHold) {
  for (const std::string& name :
       {std::string(), std::string("a\0b", 3), std::string(core::MaxNameLength + 1, 'a')}) {
    core::TChecksumEntry entry;
    entry.Name = name;
    EXPECT_THROW(core::WriteChecksumList({&entry, 1}), std::invalid_argument);
  }
}

}  // namespace
