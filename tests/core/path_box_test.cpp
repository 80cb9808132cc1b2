#include "core/path_box.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using core::TPathStyle;

struct TUriCase {
  const char* Name;
  TPathStyle Style;
  std::string Uri;
  std::string File;  // empty: names no local file
};

class FileNameFromUriTest : public ::testing::TestWithParam<TUriCase> {};

TEST_P(FileNameFromUriTest, GivesTheLocalFile) {
  EXPECT_EQ(core::FileNameFromUri(GetParam().Uri, GetParam().Style), GetParam().File);
}

INSTANTIATE_TEST_SUITE_P(
    Uris, FileNameFromUriTest,
    ::testing::Values(
        TUriCase{"PosixPlain", TPathStyle::Posix, "file:///home/a/b.txt", "/home/a/b.txt"},
        TUriCase{"PosixEscapes", TPathStyle::Posix, "file:///tmp/a%20b%E6%96%87%zz%",
                 "/tmp/a b\xe6\x96\x87%zz%"},
        // The last escape ends the URL: a name that ends in a blank.
        TUriCase{"PosixEscapeAtTheEnd", TPathStyle::Posix, "file:///tmp/a%20", "/tmp/a "},
        TUriCase{"PosixCutEscapeAtTheEnd", TPathStyle::Posix, "file:///tmp/a%2", "/tmp/a%2"},
        TUriCase{"PosixLocalHost", TPathStyle::Posix, "file://localhost/tmp/x", "/tmp/x"},
        TUriCase{"PosixSchemeInCapitals", TPathStyle::Posix, "FILE:///tmp/x", "/tmp/x"},
        TUriCase{"PosixOtherHost", TPathStyle::Posix, "file://server/tmp/x", ""},
        TUriCase{"PosixLocalHostLookalike", TPathStyle::Posix, "file://localhostile/x", ""},
        TUriCase{"PosixNulByte", TPathStyle::Posix, "file:///tmp/a%00b", ""},
        TUriCase{"OtherScheme", TPathStyle::Posix, "http://example.com/a", ""},
        TUriCase{"NoUri", TPathStyle::Posix, "/tmp/file:///x", ""},
        TUriCase{"WindowsDrive", TPathStyle::Windows, "file:///C:/Program%20Files%20(x86)/a.exe",
                 "C:\\Program Files (x86)\\a.exe"},
        TUriCase{"WindowsChinese", TPathStyle::Windows, "file:///D:/%E4%B8%8B%E8%BD%BD/abc.txt",
                 "D:\\下载\\abc.txt"},
        TUriCase{"WindowsLocalHost", TPathStyle::Windows, "file://localhost/C:/x64/a",
                 "C:\\x64\\a"},
        TUriCase{"WindowsShare", TPathStyle::Windows, "file://server/share/a.txt",
                 "\\\\server\\share\\a.txt"},
        TUriCase{"WindowsRootWithoutDrive", TPathStyle::Windows, "file:///tmp/x", ""}),
    [](const auto& param) { return std::string(param.param.Name); });

struct TBoxCase {
  const char* Name;
  TPathStyle Style;
  std::string Text;
  std::set<std::string> OnDisk;
  std::string Path;
};

class PathInBoxTest : public ::testing::TestWithParam<TBoxCase> {};

TEST_P(PathInBoxTest, TakesThePathThatIsMeant) {
  const TBoxCase& row = GetParam();
  EXPECT_EQ(core::PathInBox(row.Text, row.Style,
                            [&](const std::string& path) { return row.OnDisk.count(path) == 1; }),
            row.Path);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PathInBoxTest,
    ::testing::Values(
        // Explorer's "复制为路径".
        TBoxCase{"Quoted",
                 TPathStyle::Windows,
                 "\"D:\\下载\\abc.txt\"",
                 {"D:\\下载\\abc.txt"},
                 "D:\\下载\\abc.txt"},
        TBoxCase{"QuotedWithLineEnd",
                 TPathStyle::Windows,
                 " \"C:\\x64\\a.exe\"\r\n",
                 {"C:\\x64\\a.exe"},
                 "C:\\x64\\a.exe"},
        // Where neither is there, the failure had better name the file.
        TBoxCase{"QuotedMissing", TPathStyle::Windows, "\"D:\\gone.txt\"", {}, "D:\\gone.txt"},
        TBoxCase{"PosixQuoted", TPathStyle::Posix, "\"/tmp/a b\"", {"/tmp/a b"}, "/tmp/a b"},
        // A name that holds the quotes itself is taken as it is.
        TBoxCase{"QuotesAreTheName", TPathStyle::Posix, "\"a\"", {"\"a\"", "a"}, "\"a\""},
        TBoxCase{"QuotesInside", TPathStyle::Posix, "\"a\" \"b\"", {"a\" \"b"}, "\"a\" \"b\""},
        TBoxCase{"OneQuote", TPathStyle::Posix, "\"a", {"a"}, "\"a"},
        TBoxCase{"EmptyQuotes", TPathStyle::Posix, "\"\"", {}, "\"\""},
        // Blanks round a name that is not quoted belong to it.
        TBoxCase{"Blanks", TPathStyle::Posix, " /tmp/a ", {"/tmp/a"}, " /tmp/a "},
        TBoxCase{"Url", TPathStyle::Posix, "file:///tmp/a%20b\n", {"/tmp/a b"}, "/tmp/a b"},
        TBoxCase{"WindowsUrl", TPathStyle::Windows, "file:///C:/a.txt", {}, "C:\\a.txt"},
        TBoxCase{"UrlThatIsAName",
                 TPathStyle::Posix,
                 "file:///tmp/x",
                 {"file:///tmp/x"},
                 "file:///tmp/x"},
        TBoxCase{"Plain", TPathStyle::Windows, "C:\\a.txt", {}, "C:\\a.txt"},
        // A pasted NUL ends the text, as in the Windows edit control: no name
        // holds one, and the system would read the file before it.
        TBoxCase{"NulEndsTheName",
                 TPathStyle::Posix,
                 std::string("/x/ok.txt\0x", 11),
                 {"/x/ok.txt"},
                 "/x/ok.txt"},
        TBoxCase{"NulAfterTheQuotes",
                 TPathStyle::Windows,
                 std::string("\"C:\\a b.txt\"\0\"", 14),
                 {},
                 "C:\\a b.txt"},
        TBoxCase{"NulInAUrl",
                 TPathStyle::Posix,
                 std::string("file:///tmp/a%20b\0/c", 20),
                 {},
                 "/tmp/a b"},
        TBoxCase{"NulFirst", TPathStyle::Posix, std::string("\0/x/ok.txt", 10), {}, ""}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
