/*
 * Checks three path functions against tables of literal strings: taking the folder out of a list's
 * path, turning a name read from a list into a path, and turning a path into a name relative to a
 * folder. The three suites share one case struct, whose Folder and Path change meaning from suite
 * to suite, and one function that labels the cases. The style is an argument of each call, so
 * Posix and Windows rows run in the same program. Results are compared as exact strings, so
 * separators and letter case count.
 */
#include "core/list_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using core::TPathStyle;

// Rows fill this by position. The last three fields have the same type, so swapping two of them
// still compiles and only changes what is tested.
struct TPathCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores, and must
  // be unique per style within a suite.
  const char* Name;
  TPathStyle Style;
  std::string Folder;
  // Empty in the FolderOf rows, where the test doesn't read it; in the ResolveListedName rows
  // empty is a real input.
  std::string Path;
  std::string Expected;
};

// GoogleTest needs distinct names within a suite. The style prefix lets both styles use the same
// label: Nested becomes PosixNested and WindowsNested.
std::string CaseName(const ::testing::TestParamInfo<TPathCase>& info) {
  // The conversion to std::string comes first because two C strings can't be joined with +.
  return std::string(info.param.Style == TPathStyle::Posix ? "Posix" : "Windows") + info.param.Name;
}

constexpr TPathStyle Posix = TPathStyle::Posix;
constexpr TPathStyle Windows = TPathStyle::Windows;

// Folder: the list's path; Expected: the folder it lies in.
class FolderOfTest : public ::testing::TestWithParam<TPathCase> {};

// The separator before the file name is dropped unless it belongs to the root: C:\list.md5 must
// give C:\, since C: alone means the current folder on that drive.
TEST_P(FolderOfTest, KeepsTheRootWhole) {
  EXPECT_EQ(core::FolderOf(GetParam().Path, GetParam().Style), GetParam().Expected);
}

// On Posix a backslash is an ordinary character, so /a\b\list.md5 lies directly in the root.
INSTANTIATE_TEST_SUITE_P(
    Paths, FolderOfTest,
    ::testing::Values(TPathCase{"Nested", Posix, "", "/a/b/list.md5", "/a/b"},
                      TPathCase{"InRoot", Posix, "", "/list.md5", "/"},
                      TPathCase{"BareName", Posix, "", "list.md5", ""},
                      TPathCase{"DoubledSeparator", Posix, "", "/a/b//list.md5", "/a/b"},
                      TPathCase{"BackslashIsAName", Posix, "", "/a\\b\\list.md5", "/"},
                      TPathCase{"Nested", Windows, "", "C:\\a\\b\\list.md5", "C:\\a\\b"},
                      TPathCase{"ForwardSlashes", Windows, "", "C:/a/b/list.md5", "C:/a/b"},
                      TPathCase{"DriveRoot", Windows, "", "C:\\list.md5", "C:\\"},
                      TPathCase{"DriveCurrentFolder", Windows, "", "C:list.md5", "C:"},
                      TPathCase{"ShareRoot", Windows, "", "\\\\srv\\share\\list.md5",
                                "\\\\srv\\share\\"},
                      TPathCase{"LongDriveRoot", Windows, "", "\\\\?\\C:\\list.md5", "\\\\?\\C:\\"},
                      TPathCase{"BareName", Windows, "", "list.md5", ""}),
    CaseName);

// Folder: the list's folder; Path: the name as listed.
class ResolveListedNameTest : public ::testing::TestWithParam<TPathCase> {};

TEST_P(ResolveListedNameTest, JoinsRelativeNamesToTheListsFolder) {
  const TPathCase& c = GetParam();
  EXPECT_EQ(core::ResolveListedName(c.Folder, c.Path, c.Style), c.Expected);
}

// Joined Windows names get backslashes, but full paths stay as written, like d:/x/y. A name with a
// root but no drive borrows the list's: \x\a from C:\lists gives C:\x\a. The name c:a resolves
// against the list's folder because the drives match, ignoring case, while D:a stays unchanged.
// Folder C: takes no separator, as C:\a would be a different file.
INSTANTIATE_TEST_SUITE_P(
    Paths, ResolveListedNameTest,
    ::testing::Values(
        TPathCase{"Relative", Posix, "/data/lists", "a.iso", "/data/lists/a.iso"},
        TPathCase{"FolderEndsInSeparator", Posix, "/data/lists/", "sub/a.iso",
                  "/data/lists/sub/a.iso"},
        TPathCase{"InRoot", Posix, "/", "a", "/a"},
        TPathCase{"Absolute", Posix, "/data", "/etc/a", "/etc/a"},
        TPathCase{"UpIsKept", Posix, "/data", "../a", "/data/../a"},
        TPathCase{"CurrentFolder", Posix, "", "a", "a"},
        TPathCase{"BackslashIsAName", Posix, "/data", "a\\b", "/data/a\\b"},
        TPathCase{"DriveIsAName", Posix, "/data", "C:\\a", "/data/C:\\a"},
        TPathCase{"Relative", Windows, "C:\\lists", "a.iso", "C:\\lists\\a.iso"},
        TPathCase{"ForwardSlashes", Windows, "C:\\lists\\", "sub/a.iso", "C:\\lists\\sub\\a.iso"},
        TPathCase{"InDriveRoot", Windows, "C:\\", "a", "C:\\a"},
        TPathCase{"OtherDrive", Windows, "C:\\lists", "D:\\a", "D:\\a"},
        TPathCase{"AbsoluteKeptAsWritten", Windows, "C:\\lists", "d:/x/y", "d:/x/y"},
        TPathCase{"Share", Windows, "C:\\lists", "\\\\srv\\share\\a", "\\\\srv\\share\\a"},
        TPathCase{"LongForm", Windows, "C:\\lists", "\\\\?\\D:\\a", "\\\\?\\D:\\a"},
        TPathCase{"RootOfTheDrive", Windows, "C:\\lists", "\\x\\a", "C:\\x\\a"},
        TPathCase{"RootOfTheShare", Windows, "\\\\srv\\share\\lists", "/x/a",
                  "\\\\srv\\share\\x\\a"},
        TPathCase{"InShare", Windows, "\\\\srv\\share\\lists", "a", "\\\\srv\\share\\lists\\a"},
        TPathCase{"InLongForm", Windows, "\\\\?\\C:\\lists", "sub/a", "\\\\?\\C:\\lists\\sub\\a"},
        TPathCase{"RootOfLongForm", Windows, "\\\\?\\C:\\lists", "\\a", "\\\\?\\C:\\a"},
        TPathCase{"SameDriveCurrentFolder", Windows, "C:\\lists", "c:a", "C:\\lists\\a"},
        TPathCase{"OtherDriveCurrentFolder", Windows, "C:\\lists", "D:a", "D:a"},
        TPathCase{"BareDrive", Windows, "C:", "a", "C:a"},
        TPathCase{"CurrentFolder", Windows, "", "a", "a"}),
    CaseName);

// Folder: where the list is saved; Path: the file's path.
class RelativeToFolderTest : public ::testing::TestWithParam<TPathCase> {};

// A path that can't be named from the folder comes back unchanged, so the result is still usable.
TEST_P(RelativeToFolderTest, NamesFilesBelowTheFolderRelatively) {
  const TPathCase& c = GetParam();
  EXPECT_EQ(core::RelativeToFolder(c.Folder, c.Path, c.Style), c.Expected);
}

// Whole components must match, so /data doesn't contain /database/a. Empty and dot components
// don't count: /data//./x matches the start of /data/x//a and leaves a. Windows matching ignores
// case but keeps the path's own spelling, as in Sub\a.iso. A path with .. after the folder may
// leave it, so it stays whole. So does C:\data\a:s, because a:s alone would read as a name on
// drive a.
INSTANTIATE_TEST_SUITE_P(
    Paths, RelativeToFolderTest,
    ::testing::Values(
        TPathCase{"Below", Posix, "/data", "/data/a.iso", "a.iso"},
        TPathCase{"Deeper", Posix, "/data/", "/data/sub/a.iso", "sub/a.iso"},
        TPathCase{"FromRoot", Posix, "/", "/etc/a", "etc/a"},
        TPathCase{"DoubledSeparators", Posix, "/data//./x", "/data/x//a", "a"},
        TPathCase{"PrefixIsNoFolder", Posix, "/data", "/database/a", "/database/a"},
        TPathCase{"Elsewhere", Posix, "/data", "/other/a", "/other/a"},
        TPathCase{"TheFolderItself", Posix, "/data", "/data", "/data"},
        TPathCase{"LeavesAgain", Posix, "/data", "/data/../etc/a", "/data/../etc/a"},
        TPathCase{"CaseMatters", Posix, "/Data", "/data/a", "/data/a"},
        TPathCase{"RelativePath", Posix, "/data", "data/a", "data/a"},
        TPathCase{"Below", Windows, "C:\\Data", "c:\\data\\Sub\\a.iso", "Sub\\a.iso"},
        TPathCase{"ForwardSlashes", Windows, "C:\\data", "C:/data/sub/a", "sub/a"},
        TPathCase{"FromDriveRoot", Windows, "C:\\", "C:\\a\\b", "a\\b"},
        TPathCase{"OtherDrive", Windows, "C:\\data", "D:\\data\\a", "D:\\data\\a"},
        TPathCase{"PrefixIsNoFolder", Windows, "C:\\data", "C:\\data2\\a", "C:\\data2\\a"},
        TPathCase{"Share", Windows, "\\\\srv\\share\\data", "\\\\SRV\\Share\\data\\a", "a"},
        TPathCase{"OtherShare", Windows, "\\\\srv\\share", "\\\\srv\\other\\a",
                  "\\\\srv\\other\\a"},
        TPathCase{"LongFormFolder", Windows, "\\\\?\\C:\\data", "C:\\data\\a", "a"},
        TPathCase{"LongFormShare", Windows, "\\\\?\\UNC\\srv\\share", "\\\\srv\\share\\a", "a"},
        TPathCase{"DriveCurrentFolder", Windows, "C:data", "C:\\data\\a", "C:\\data\\a"},
        TPathCase{"LeavesAgain", Windows, "C:\\data", "C:\\data\\..\\a", "C:\\data\\..\\a"},
        TPathCase{"StreamLooksLikeADrive", Windows, "C:\\data", "C:\\data\\a:s", "C:\\data\\a:s"},
        TPathCase{"ColonIsANameOnPosix", Posix, "/data", "/data/a:s", "a:s"}),
    CaseName);

}  // namespace
