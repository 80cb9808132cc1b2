// The record of what was digested and how its checks came out: what a saved list holds.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/check_result.h"
#include "core/digest_kind.h"
#include "core/digest_value.h"
#include "core/place_index.h"
#include "platform/file_identity.h"

namespace core {

class TDigestLedger {
 public:
  TDigestLedger() = default;
  // Its index of names points into its own entries.
  TDigestLedger(const TDigestLedger&) = delete;
  TDigestLedger& operator=(const TDigestLedger&) = delete;

  // A file digested since the window opened.
  // In this order, the digest's room after the aligned fields: four of
  // them fill a block of the deque's 512 bytes, where three left a fifth of
  // it empty.
  struct TDigested {
    std::string Path;                  // absolute, bytes
    platform::TFileIdentity Identity;  // which file it is, where the system tells
    // Its latest reading's, of the kind that reading was for: a digest of
    // another kind from an earlier reading may no longer be the file's.
    TDigestValue Digest;
    // Its latest check came out 不一致 or 无法读取: the digest is not the one
    // the file should have, and a saved list must not vouch for it.
    bool LeftOut = false;
  };
  static_assert(sizeof(TDigested) <= 128);

  // Records a file digested, by the file command or by the pool of a list's
  // check, at `path` as it was handed over; `spelling`, where the reader
  // told it, is the path made absolute as the file system spells it
  // (platform::StoredSpelling's), so that the file is not opened again for it.
  void RecordDigest(const std::string& path, const TDigestValue& digest,
                    const platform::TFileIdentity& identity, std::string_view spelling = {});
  // Every file digested so far, each once with its latest digest and the name
  // it was last digested by, in the order each was first digested; names that
  // spell one file differently are one file.
  const std::deque<TDigested>& Digested() const { return DigestedFiles; }
  // Room for `more` files beside those listed, made at once: a list's check
  // tells how many it may digest, and its index would else be remade as it
  // grows.
  void Reserve(std::size_t more);

  // A check of the file at `path` (a row of a list, the check page's Verify),
  // after its digest, if any, was recorded: 一致, 不一致, or 无法读取 (not
  // opened, or not read to its end); a file missing or a line malformed tells
  // nothing of a file. A check that did not pass leaves the file out of a
  // saved list, whatever digests it gets later, until a check of it passes.
  // The file is known by its identity: under another name it is still left
  // out. A file that could not be read tells no identity, so the name is held
  // against the file digested by it next.
  void RecordCheck(const std::string& path, TCheckResult result);

  // 清除: forgets what was digested, so a list saved afterwards names only
  // what is digested since. A failed check still holds, so a file that failed
  // before is left out until a check of it passes; and a check that ends
  // after it still speaks for the file its name held.
  void Clear();

  // The files digested whose latest check did not fail: what a saved list holds.
  std::size_t SavableCount() const { return Savable; }
  // The kinds those files' digests are of, each once: the latest digest's
  // kind first, then in the order of the kinds.
  std::vector<TDigestKind> SavableKinds() const;
  // Told whenever SavableCount() changes.
  void SetSavableListener(std::function<void()> listener) { SavableChanged = std::move(listener); }

 private:
  // RecordDigest's steps: a file not yet listed is added; one listed under
  // the name, the identity or both is brought up to date, its two entries
  // made one where the file was renamed over the name.
  void Add(std::string absolute, const TDigestValue& digest,
           const platform::TFileIdentity& identity);
  std::size_t Merge(std::size_t byPath, std::size_t byIdentity);
  void Update(std::size_t place, std::string absolute, const TDigestValue& digest,
              const platform::TFileIdentity& identity);
  // An entry's name leaves the list: IdentityByPath keeps the file it held.
  void Forget(const TDigested& entry);
  // Whether the failed checks leave an entry out; then an entry's LeftOut,
  // or all of them, and the count brought up to date.
  bool FailedCheck(const TDigested& entry) const;
  void Reassess(TDigested& entry);
  void Recount();
  void SetSavable(std::size_t count);

  struct TIdentityHash {
    std::size_t operator()(const platform::TFileIdentity& identity) const noexcept;
  };
  std::optional<std::size_t> PlaceOfPath(std::string_view path) const;
  std::optional<std::size_t> PlaceOfIdentity(const platform::TFileIdentity& identity) const;
  // The entry at `place` found by its name and, where known, its identity;
  // or no longer. Another entry found by the identity gives it up.
  void Index(std::size_t place);
  void Unindex(std::size_t place);

  // A deque: a list's hundred thousand digests come one by one, and a
  // vector would move them all at every doubling.
  std::deque<TDigested> DigestedFiles;
  // Where each name and each file stands in DigestedFiles: each name is
  // kept once, in its entry, however long the list.
  TPlaceIndex DigestedByPath;
  TPlaceIndex DigestedByIdentity;
  // The files and the names whose latest check failed: a file by its
  // identity, a name where the file could not be opened to tell which it is.
  std::unordered_set<platform::TFileIdentity, TIdentityHash> FailedIdentities;
  std::unordered_set<std::string> FailedPaths;
  // The file each name held when it was last digested, for the names no
  // longer listed (after 清除, or with their file under another name), kept
  // for the checks that end after it. A listed name's file is its entry's:
  // none of a list's names is kept twice while it is checked.
  std::unordered_map<std::string, platform::TFileIdentity> IdentityByPath;
  // The name last digested, as given and as the file system spells it.
  std::pair<std::string, std::string> LastSpelling;
  // The name last digested as it was handed over, and its entry's place
  // until 清除.
  std::string LastGiven;
  std::optional<std::size_t> LastPlace;
  TDigestKind LatestKind = TDigestKind::Md5;
  std::size_t Savable = 0;
  std::function<void()> SavableChanged;
};

}  // namespace core
