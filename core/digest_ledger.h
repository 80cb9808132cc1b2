// The record of what was digested and how its checks came out: what a saved list holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/check_result.h"
#include "core/digest_kind.h"
#include "core/digest_value.h"
#include "core/packed_bytes.h"
#include "core/place_index.h"
#include "platform/file_identity.h"

namespace core {

class TDigestLedger {
 public:
  TDigestLedger() = default;
  // Its index of names points into its own entries.
  TDigestLedger(const TDigestLedger&) = delete;
  TDigestLedger& operator=(const TDigestLedger&) = delete;

  // A file digested since the window opened, as Digested() tells it.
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
  // The files digested, each made whole as it is asked for: the record keeps
  // them packed.
  class TDigestedFiles {
   public:
    class TIterator {
     public:
      using value_type = TDigested;
      using difference_type = std::ptrdiff_t;
      TDigested operator*() const { return Ledger->Unpacked(At); }
      TIterator& operator++() {
        ++At;
        return *this;
      }
      TIterator operator++(int) {
        TIterator was = *this;
        ++At;
        return was;
      }
      bool operator==(const TIterator&) const = default;

     private:
      friend class TDigestedFiles;
      TIterator(const TDigestLedger* ledger, std::size_t at) : Ledger(ledger), At(at) {}
      const TDigestLedger* Ledger = nullptr;
      std::size_t At = 0;
    };
    std::size_t size() const { return Ledger->Files.size(); }
    bool empty() const { return Ledger->Files.empty(); }
    TDigested operator[](std::size_t at) const { return Ledger->Unpacked(at); }
    TIterator begin() const { return {Ledger, 0}; }
    TIterator end() const { return {Ledger, size()}; }

   private:
    friend class TDigestLedger;
    explicit TDigestedFiles(const TDigestLedger& ledger) : Ledger(&ledger) {}
    const TDigestLedger* Ledger;
  };

  // Records a file digested, by the file command or by the pool of a list's
  // check, at `path` as it was handed over; `spelling`, where the reader
  // told it, is the path made absolute as the file system spells it
  // (platform::StoredSpelling's), so that the file is not opened again for it.
  void RecordDigest(const std::string& path, const TDigestValue& digest,
                    const platform::TFileIdentity& identity, std::string_view spelling = {});
  // Every file digested so far, each once with its latest digest and the name
  // it was last digested by, in the order each was first digested; names that
  // spell one file differently are one file.
  TDigestedFiles Digested() const { return TDigestedFiles(*this); }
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
  // A file as it is kept: a list may have millions, most of them in a
  // folder with many others. Its folder is kept once among Folders; the
  // rest of its name and its digest, at its kind's size, lie one after
  // another in Records.
  struct TEntry {
    std::uint64_t Volume = 0;  // its identity's, where Known
    std::uint64_t Index = 0;
    TPackedBytes::TPlace Record;
    std::uint32_t Folder = 0;
    std::uint16_t LeafSize = 0;  // the name's bytes after the folder's
    TDigestKind Kind = TDigestKind::Md5;
    bool Known : 1 = false;
    bool LeftOut : 1 = false;
  };
  static_assert(sizeof(TEntry) == 32);
  struct TFolder {
    TPackedBytes::TPlace Bytes;
    std::uint32_t Size = 0;
  };

  TDigested Unpacked(std::size_t place) const;
  std::string_view FolderText(std::uint32_t folder) const;
  std::string_view FolderOf(const TEntry& entry) const { return FolderText(entry.Folder); }
  std::string_view LeafOf(const TEntry& entry) const {
    return Records.Text(entry.Record, 0, entry.LeafSize);
  }
  std::string PathOf(const TEntry& entry) const;
  bool HasPath(const TEntry& entry, std::string_view path) const;
  TDigestValue DigestOf(const TEntry& entry) const;
  static platform::TFileIdentity IdentityOf(const TEntry& entry) {
    return {entry.Volume, entry.Index, entry.Known};
  }
  // The entry takes `path` and `digest` in records of its own; what it held
  // is lost, and the records are packed again once more is lost than held.
  void Store(TEntry& entry, std::string_view path, const TDigestValue& digest);
  void Lose(const TEntry& entry);
  void Repack();
  std::uint32_t FolderNumber(std::string_view folder);

  // RecordDigest's steps: a file not yet listed is added; one listed under
  // the name, the identity or both is brought up to date, its two entries
  // made one where the file was renamed over the name. `pathHash` is the
  // name's.
  void Add(std::string_view absolute, std::size_t pathHash, const TDigestValue& digest,
           const platform::TFileIdentity& identity);
  std::size_t Merge(std::size_t byPath, std::size_t byIdentity);
  void Update(std::size_t place, std::string_view absolute, std::size_t pathHash,
              const TDigestValue& digest, const platform::TFileIdentity& identity);
  // An entry's name, `path`, leaves the list: KeptNames keeps the file it
  // held.
  void Forget(const TEntry& entry, const std::string& path);
  // Whether the failed checks leave an entry at `path` out; then an entry's
  // LeftOut, or all of them, and the count brought up to date.
  bool FailedCheck(const TEntry& entry, std::string_view path) const;
  void Reassess(TEntry& entry, std::string_view path);
  void Recount();
  void SetSavable(std::size_t count);

  struct TIdentityHash {
    std::size_t operator()(const platform::TFileIdentity& identity) const noexcept;
  };
  std::optional<std::size_t> PlaceOfPath(std::string_view path, std::size_t pathHash) const;
  std::optional<std::size_t> PlaceOfIdentity(const platform::TFileIdentity& identity) const;
  // The entry at `place`, whose name hashes to `pathHash`, found by its name
  // and, where known, its identity; or no longer. Another entry found by the
  // identity gives it up.
  void Index(std::size_t place, std::size_t pathHash);
  void Unindex(std::size_t place, std::size_t pathHash);

  // A deque: a list's hundred thousand digests come one by one, and a
  // vector would move them all at every doubling.
  std::deque<TEntry> Files;
  TPackedBytes Records;
  std::size_t RecordsHeld = 0;  // bytes of Records that entries hold
  std::size_t RecordsLost = 0;  // and that none holds any longer
  // Every folder an entry or a kept name is in, each once; they go when
  // neither is left.
  std::vector<TFolder> Folders;
  TPackedBytes FolderBytes;
  TPlaceIndex FoldersByName;
  std::uint32_t LastFolder = 0;  // the one looked up last, which the next file's mostly is
  // Where each name and each file stands in Files: each name is kept once,
  // in its entry, however long the list.
  TPlaceIndex DigestedByPath;
  TPlaceIndex DigestedByIdentity;
  // The files and the names whose latest check failed: a file by its
  // identity, a name where the file could not be opened to tell which it is.
  std::unordered_set<platform::TFileIdentity, TIdentityHash> FailedIdentities;
  std::unordered_set<std::string> FailedPaths;
  // The file each name held when it was last digested, for the names no
  // longer listed (after 清除, or with their file under another name), kept
  // for the checks that end after it. A listed name's file is its entry's:
  // none of a list's names is kept twice while it is checked. Kept as the
  // entries are, its folder among Folders: 清除 of a list's hundred thousand
  // files keeps each of their names. A name listed again leaves a hole,
  // and the holes go once they are as many as the names.
  struct TKeptName {
    std::uint64_t Volume = 0;
    std::uint64_t Index = 0;
    TPackedBytes::TPlace Leaf;
    std::uint32_t Folder = 0;
    std::uint16_t LeafSize = 0;
    bool Held = false;  // not a hole
  };
  std::deque<TKeptName> KeptNames;
  TPackedBytes KeptLeaves;
  TPlaceIndex KeptByPath;
  std::size_t KeptCount = 0;  // of KeptNames that are no holes
  std::optional<std::size_t> PlaceOfKept(std::string_view path, std::size_t pathHash) const;
  std::string KeptPath(const TKeptName& kept) const;
  void Keep(std::string_view path, const platform::TFileIdentity& identity);
  void Unkeep(std::string_view path);
  void RepackKept();
  // Folders go once no entry and no kept name is in one.
  void ReleaseFolders();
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
