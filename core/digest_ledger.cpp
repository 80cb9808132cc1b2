// The saved list's record: each file digested once, and the checks that leave files out.
#include "core/digest_ledger.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "platform/absolute_path.h"

namespace core {
std::size_t TDigestLedger::TIdentityHash::operator()(
    const platform::TFileIdentity& identity) const noexcept {
  return std::hash<std::uint64_t>()(identity.Index ^ (identity.Volume * 0x9E3779B97F4A7C15u));
}

namespace {

std::size_t PathHash(std::string_view path) {
  return std::hash<std::string_view>()(path);
}

// Where a name's last part begins: after its last separator, of either
// system, for the folder to be kept once. The split is only how the name is
// kept, so a '\' in a POSIX name splits it as well as any; the part after
// it must fit an entry's 16 bits.
std::size_t LeafStart(std::string_view path) {
  constexpr std::size_t LargestLeaf = 0xffff;
  const std::size_t separator = path.find_last_of("/\\");
  const std::size_t start = separator == std::string_view::npos ? 0 : separator + 1;
  return path.size() - start > LargestLeaf ? path.size() - LargestLeaf : start;
}

// A record is packed anew once it has lost more than it holds, and not for
// the first few blocks' worth.
constexpr std::size_t LeastLostToRepack = 64 * 1024;

}  // namespace

std::string_view TDigestLedger::FolderText(std::uint32_t number) const {
  const TFolder& folder = Folders[number];
  return FolderBytes.Text(folder.Bytes, 0, folder.Size);
}

std::string TDigestLedger::PathOf(const TEntry& entry) const {
  const std::string_view folder = FolderOf(entry);
  const std::string_view leaf = LeafOf(entry);
  std::string path;
  path.reserve(folder.size() + leaf.size());
  path.append(folder).append(leaf);
  return path;
}

bool TDigestLedger::HasPath(const TEntry& entry, std::string_view path) const {
  const std::string_view folder = FolderOf(entry);
  return path.size() == folder.size() + entry.LeafSize && path.starts_with(folder) &&
         path.substr(folder.size()) == LeafOf(entry);
}

TDigestValue TDigestLedger::DigestOf(const TEntry& entry) const {
  return TDigestValue(
      entry.Kind, std::span(Records.At(entry.Record) + entry.LeafSize, KindInfo(entry.Kind).Bytes));
}

TDigestLedger::TDigested TDigestLedger::Unpacked(std::size_t place) const {
  const TEntry& entry = Files[place];
  return {PathOf(entry), IdentityOf(entry), DigestOf(entry), entry.LeftOut};
}

std::uint32_t TDigestLedger::FolderNumber(std::string_view folder) {
  if (LastFolder < Folders.size() && FolderText(LastFolder) == folder) {
    return LastFolder;
  }
  const std::size_t hash = PathHash(folder);
  if (const std::optional<std::uint32_t> known = FoldersByName.Find(
          hash, [&](std::uint32_t number) { return FolderText(number) == folder; })) {
    LastFolder = *known;
    return *known;
  }
  const TPackedBytes::TPlace bytes = FolderBytes.Add(folder.size());
  std::copy(folder.begin(), folder.end(), FolderBytes.At(bytes));
  LastFolder = static_cast<std::uint32_t>(Folders.size());
  Folders.push_back({bytes, static_cast<std::uint32_t>(folder.size())});
  FoldersByName.Insert(LastFolder, hash);
  return LastFolder;
}

void TDigestLedger::Store(TEntry& entry, std::string_view path, const TDigestValue& digest) {
  const std::size_t leafStart = LeafStart(path);
  entry.Folder = FolderNumber(path.substr(0, leafStart));
  const std::string_view leaf = path.substr(leafStart);
  entry.LeafSize = static_cast<std::uint16_t>(leaf.size());
  entry.Kind = digest.Kind();
  const std::span<const std::uint8_t> bytes = digest.Bytes();
  entry.Record = Records.Add(leaf.size() + bytes.size());
  std::uint8_t* at = Records.At(entry.Record);
  std::copy(bytes.begin(), bytes.end(), std::copy(leaf.begin(), leaf.end(), at));
  RecordsHeld += leaf.size() + bytes.size();
}

void TDigestLedger::Lose(const TEntry& entry) {
  const std::size_t size = entry.LeafSize + KindInfo(entry.Kind).Bytes;
  RecordsHeld -= size;
  RecordsLost += size;
}

void TDigestLedger::Repack() {
  if (RecordsLost < LeastLostToRepack || RecordsLost < RecordsHeld) {
    return;
  }
  TPackedBytes packed;
  for (TEntry& entry : Files) {
    const std::size_t size = entry.LeafSize + KindInfo(entry.Kind).Bytes;
    const TPackedBytes::TPlace place = packed.Add(size);
    const std::uint8_t* from = Records.At(entry.Record);
    std::copy(from, from + size, packed.At(place));
    entry.Record = place;
  }
  std::swap(Records, packed);
  RecordsLost = 0;
}

std::optional<std::size_t> TDigestLedger::PlaceOfPath(std::string_view path,
                                                      std::size_t pathHash) const {
  return DigestedByPath.Find(pathHash,
                             [&](std::uint32_t place) { return HasPath(Files[place], path); });
}

std::optional<std::size_t> TDigestLedger::PlaceOfIdentity(
    const platform::TFileIdentity& identity) const {
  return DigestedByIdentity.Find(TIdentityHash()(identity), [&](std::uint32_t place) {
    return IdentityOf(Files[place]) == identity;
  });
}

void TDigestLedger::Index(std::size_t place, std::size_t pathHash) {
  const TEntry& entry = Files[place];
  DigestedByPath.Insert(static_cast<std::uint32_t>(place), pathHash);
  if (entry.Known) {
    const platform::TFileIdentity identity = IdentityOf(entry);
    const std::size_t hash = TIdentityHash()(identity);
    if (const std::optional<std::size_t> other = PlaceOfIdentity(identity)) {
      DigestedByIdentity.Erase(static_cast<std::uint32_t>(*other), hash);
    }
    DigestedByIdentity.Insert(static_cast<std::uint32_t>(place), hash);
  }
}

void TDigestLedger::Unindex(std::size_t place, std::size_t pathHash) {
  const TEntry& entry = Files[place];
  DigestedByPath.Erase(static_cast<std::uint32_t>(place), pathHash);
  if (entry.Known) {
    DigestedByIdentity.Erase(static_cast<std::uint32_t>(place), TIdentityHash()(IdentityOf(entry)));
  }
}

void TDigestLedger::Clear() {
  if (!Files.empty()) {
    KeptByPath.Reserve(KeptCount + Files.size());
  }
  for (const TEntry& entry : Files) {
    Forget(entry, PathOf(entry));
  }
  // Their room goes too, as the page's rows' does.
  DigestedByPath.Clear();
  LastPlace.reset();
  std::deque<TEntry>().swap(Files);
  Records.Clear();
  RecordsHeld = 0;
  RecordsLost = 0;
  DigestedByIdentity.Clear();
  ReleaseFolders();
  SetSavable(0);
}

void TDigestLedger::ReleaseFolders() {
  if (!Files.empty() || KeptCount > 0) {
    return;
  }
  std::vector<TFolder>().swap(Folders);
  FolderBytes.Clear();
  FoldersByName.Clear();
  LastFolder = 0;
}

std::string TDigestLedger::KeptPath(const TKeptName& kept) const {
  std::string path(FolderText(kept.Folder));
  path.append(KeptLeaves.Text(kept.Leaf, 0, kept.LeafSize));
  return path;
}

std::optional<std::size_t> TDigestLedger::PlaceOfKept(std::string_view path,
                                                      std::size_t pathHash) const {
  return KeptByPath.Find(pathHash, [&](std::uint32_t place) {
    const TKeptName& kept = KeptNames[place];
    const std::string_view folder = FolderText(kept.Folder);
    return path.size() == folder.size() + kept.LeafSize && path.starts_with(folder) &&
           path.substr(folder.size()) == KeptLeaves.Text(kept.Leaf, 0, kept.LeafSize);
  });
}

void TDigestLedger::Keep(std::string_view path, const platform::TFileIdentity& identity) {
  const std::size_t pathHash = PathHash(path);
  std::optional<std::size_t> place = PlaceOfKept(path, pathHash);
  if (!place) {
    place = KeptNames.size();
    TKeptName& kept = KeptNames.emplace_back();
    const std::size_t leafStart = LeafStart(path);
    kept.Folder = FolderNumber(path.substr(0, leafStart));
    const std::string_view leaf = path.substr(leafStart);
    kept.LeafSize = static_cast<std::uint16_t>(leaf.size());
    kept.Leaf = KeptLeaves.Add(leaf.size());
    std::copy(leaf.begin(), leaf.end(), KeptLeaves.At(kept.Leaf));
    kept.Held = true;
    KeptByPath.Insert(static_cast<std::uint32_t>(*place), pathHash);
    ++KeptCount;
  }
  KeptNames[*place].Volume = identity.Volume;
  KeptNames[*place].Index = identity.Index;
}

void TDigestLedger::Unkeep(std::string_view path) {
  const std::size_t pathHash = PathHash(path);
  const std::optional<std::size_t> place = PlaceOfKept(path, pathHash);
  if (!place) {
    return;
  }
  KeptByPath.Erase(static_cast<std::uint32_t>(*place), pathHash);
  KeptNames[*place].Held = false;
  --KeptCount;
  if (KeptCount == 0) {
    std::deque<TKeptName>().swap(KeptNames);
    KeptLeaves.Clear();
    KeptByPath.Clear();
    ReleaseFolders();
  } else if (KeptNames.size() - KeptCount > KeptCount) {
    RepackKept();
  }
}

void TDigestLedger::RepackKept() {
  std::deque<TKeptName> names;
  TPackedBytes leaves;
  TPlaceIndex byPath;
  byPath.Reserve(KeptCount);
  for (const TKeptName& kept : KeptNames) {
    if (!kept.Held) {
      continue;
    }
    TKeptName& moved = names.emplace_back(kept);
    moved.Leaf = leaves.Add(kept.LeafSize);
    const std::string_view leaf = KeptLeaves.Text(kept.Leaf, 0, kept.LeafSize);
    std::copy(leaf.begin(), leaf.end(), leaves.At(moved.Leaf));
    byPath.Insert(static_cast<std::uint32_t>(names.size() - 1), PathHash(KeptPath(kept)));
  }
  KeptNames.swap(names);
  std::swap(KeptLeaves, leaves);
  std::swap(KeptByPath, byPath);
}

void TDigestLedger::Reserve(std::size_t more) {
  DigestedByPath.Reserve(Files.size() + more);
  DigestedByIdentity.Reserve(Files.size() + more);
}

void TDigestLedger::RecordDigest(const std::string& path, const TDigestValue& digest,
                                 const platform::TFileIdentity& identity,
                                 std::string_view spelling) {
  // Absolute, so a list saved later names the same file whatever folder it is
  // saved in; and spelt as the file system holds it, so that one file has one
  // name where case does not tell names apart, and the list works where it
  // does. Assigned, not made anew: the strings keep their room from file to
  // file.
  LastSpelling.first = platform::AbsolutePath(path);
  if (spelling.empty()) {
    LastSpelling.second = platform::StoredSpelling(LastSpelling.first);
  } else {
    LastSpelling.second.assign(spelling);
  }
  const std::string& absolute = LastSpelling.second;
  LastGiven = path;
  LatestKind = digest.Kind();
  // One file is listed once, however it was spelled; and one name once, with
  // what it names now, should another file have been renamed over it.
  // A name that failed a check unread is held against the file found there.
  if (identity.Known && !FailedPaths.empty() && FailedPaths.erase(absolute) > 0) {
    FailedIdentities.insert(identity);
  }
  // The name is listed with the file from now on; it is kept among
  // KeptNames only once it leaves the list.
  if (identity.Known && KeptCount > 0) {
    Unkeep(absolute);
  }
  const std::size_t pathHash = PathHash(absolute);
  const std::optional<std::size_t> byPath = PlaceOfPath(absolute, pathHash);
  std::optional<std::size_t> byIdentity;
  if (identity.Known) {
    byIdentity = PlaceOfIdentity(identity);
  }
  if (!byPath && !byIdentity) {
    Add(absolute, pathHash, digest, identity);
    LastPlace = Files.size() - 1;
    return;
  }
  const bool merged = byPath && byIdentity && *byPath != *byIdentity;
  const std::size_t place = merged ? Merge(*byPath, *byIdentity) : byPath ? *byPath : *byIdentity;
  const bool wasLeftOut = Files[place].LeftOut;
  Update(place, absolute, pathHash, digest, identity);
  LastPlace = place;
  if (merged) {
    Recount();
  } else if (Files[place].LeftOut != wasLeftOut) {
    SetSavable(Files[place].LeftOut ? Savable - 1 : Savable + 1);
  }
}

void TDigestLedger::Add(std::string_view absolute, std::size_t pathHash, const TDigestValue& digest,
                        const platform::TFileIdentity& identity) {
  TEntry& added = Files.emplace_back();
  added.Volume = identity.Volume;
  added.Index = identity.Index;
  added.Known = identity.Known;
  Store(added, absolute, digest);
  Index(Files.size() - 1, pathHash);
  added.LeftOut = FailedCheck(added, absolute);
  SetSavable(added.LeftOut ? Savable : Savable + 1);
}

std::size_t TDigestLedger::Merge(std::size_t byPath, std::size_t byIdentity) {
  // This name and that file were two entries: the file has since been
  // renamed over the name. One entry is left, in the earlier place; those
  // after the other move up.
  const std::size_t gone = std::max(byPath, byIdentity);
  const TEntry& leaving = Files[gone];
  const std::string path = PathOf(leaving);
  Forget(leaving, path);
  DigestedByPath.Withdraw(static_cast<std::uint32_t>(gone), PathHash(path));
  DigestedByIdentity.Withdraw(static_cast<std::uint32_t>(gone),
                              TIdentityHash()(IdentityOf(leaving)));
  Lose(leaving);
  Files.erase(Files.begin() + static_cast<std::ptrdiff_t>(gone));
  Repack();
  return std::min(byPath, byIdentity);
}

void TDigestLedger::Update(std::size_t place, std::string_view absolute, std::size_t pathHash,
                           const TDigestValue& digest, const platform::TFileIdentity& identity) {
  // The entry takes the latest name and identity: should a deleted file's
  // number have gone to a new file, the old name must not be paired with the
  // new file's digest.
  TEntry& entry = Files[place];
  const bool samePath = HasPath(entry, absolute);
  // The name it held, or the file its name held where the system now tells
  // none, is kept for the checks to come.
  const std::string held = samePath ? std::string() : PathOf(entry);
  if (!samePath) {
    Forget(entry, held);
  } else if (!identity.Known) {
    Forget(entry, std::string(absolute));
  }
  Unindex(place, samePath ? pathHash : PathHash(held));
  if (samePath && entry.Kind == digest.Kind()) {
    // Checked again in its kind, as a list checked twice is: in its room.
    const std::span<const std::uint8_t> bytes = digest.Bytes();
    std::copy(bytes.begin(), bytes.end(), Records.At(entry.Record) + entry.LeafSize);
  } else {
    Lose(entry);
    Store(entry, absolute, digest);
  }
  entry.Volume = identity.Volume;
  entry.Index = identity.Index;
  entry.Known = identity.Known;
  entry.LeftOut = FailedCheck(entry, absolute);
  Index(place, pathHash);
  Repack();
}

void TDigestLedger::RecordCheck(const std::string& path, TCheckResult result) {
  if (result == TCheckResult::Missing || result == TCheckResult::Malformed) {
    return;  // no file was there, or the line named none: nothing was checked
  }
  // Spelt as the digests are recorded: the check holds for every spelling.
  // A check follows the digest of its file, mostly at once: the spelling
  // just asked for need not be asked for again, nor the entry looked up.
  const bool justDigested = LastPlace && path == LastGiven;
  std::string spelled;
  if (!justDigested) {
    const std::string typed = platform::AbsolutePath(path);
    spelled = typed == LastSpelling.first ? LastSpelling.second : platform::StoredSpelling(typed);
  }
  const std::string& absolute = justDigested ? LastSpelling.second : spelled;
  const std::optional<std::size_t> place =
      justDigested ? LastPlace : PlaceOfPath(absolute, PathHash(absolute));
  TEntry* entry = place ? &Files[*place] : nullptr;
  // A check's digest may have been recorded before a 清除 that came while
  // the check went on: the file is still the one last digested by the name.
  platform::TFileIdentity identity =
      entry != nullptr ? IdentityOf(*entry) : platform::TFileIdentity();
  if (entry == nullptr) {
    if (const std::optional<std::size_t> kept =
            KeptCount == 0 ? std::nullopt : PlaceOfKept(absolute, PathHash(absolute))) {
      identity = {KeptNames[*kept].Volume, KeptNames[*kept].Index, true};
    }
  }
  const bool identified = identity.Known;
  switch (result) {
    case TCheckResult::Match:
      FailedPaths.erase(absolute);
      if (identified) {
        FailedIdentities.erase(identity);
      }
      break;
    case TCheckResult::Mismatch:
      // Just read, so the entry is the file the name holds now.
      if (identified) {
        FailedIdentities.insert(identity);
      } else {
        FailedPaths.insert(absolute);
      }
      break;
    case TCheckResult::Unreadable:
      // The entry may be of a file since replaced under the name; both are
      // left out.
      if (identified) {
        FailedIdentities.insert(identity);
      }
      FailedPaths.insert(absolute);
      break;
    case TCheckResult::Missing:
    case TCheckResult::Malformed:
      break;
  }
  if (entry != nullptr) {
    Reassess(*entry, absolute);
  }
}

void TDigestLedger::Forget(const TEntry& entry, const std::string& path) {
  if (entry.Known) {
    Keep(path, IdentityOf(entry));
  }
}

bool TDigestLedger::FailedCheck(const TEntry& entry, std::string_view path) const {
  return (!FailedPaths.empty() && FailedPaths.contains(std::string(path))) ||
         (entry.Known && FailedIdentities.contains(IdentityOf(entry)));
}

void TDigestLedger::Reassess(TEntry& entry, std::string_view path) {
  const bool leftOut = FailedCheck(entry, path);
  if (leftOut != entry.LeftOut) {
    entry.LeftOut = leftOut;
    SetSavable(leftOut ? Savable - 1 : Savable + 1);
  }
}

void TDigestLedger::Recount() {
  SetSavable(static_cast<std::size_t>(std::count_if(
      Files.begin(), Files.end(), [](const TEntry& entry) { return !entry.LeftOut; })));
}

std::vector<TDigestKind> TDigestLedger::SavableKinds() const {
  std::array<bool, DigestKinds.size()> held{};
  for (const TEntry& entry : Files) {
    if (!entry.LeftOut) {
      held[static_cast<std::size_t>(entry.Kind)] = true;
    }
  }
  std::vector<TDigestKind> kinds;
  if (held[static_cast<std::size_t>(LatestKind)]) {
    kinds.push_back(LatestKind);
  }
  for (const TDigestKindInfo& kind : DigestKinds) {
    if (held[static_cast<std::size_t>(kind.Kind)] && kind.Kind != LatestKind) {
      kinds.push_back(kind.Kind);
    }
  }
  return kinds;
}

void TDigestLedger::SetSavable(std::size_t count) {
  if (count == Savable) {
    return;
  }
  Savable = count;
  if (SavableChanged) {
    SavableChanged();
  }
}

}  // namespace core
