// The saved list's record: each file digested once, and the checks that leave files out.
#include "core/digest_ledger.h"

#include <algorithm>
#include <array>
#include <optional>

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

}  // namespace

std::optional<std::size_t> TDigestLedger::PlaceOfPath(std::string_view path) const {
  return DigestedByPath.Find(
      PathHash(path), [&](std::uint32_t place) { return DigestedFiles[place].Path == path; });
}

std::optional<std::size_t> TDigestLedger::PlaceOfIdentity(
    const platform::TFileIdentity& identity) const {
  return DigestedByIdentity.Find(TIdentityHash()(identity), [&](std::uint32_t place) {
    return DigestedFiles[place].Identity == identity;
  });
}

void TDigestLedger::Index(std::size_t place) {
  const TDigested& entry = DigestedFiles[place];
  DigestedByPath.Insert(static_cast<std::uint32_t>(place), PathHash(entry.Path));
  if (entry.Identity.Known) {
    const std::size_t hash = TIdentityHash()(entry.Identity);
    if (const std::optional<std::size_t> other = PlaceOfIdentity(entry.Identity)) {
      DigestedByIdentity.Erase(static_cast<std::uint32_t>(*other), hash);
    }
    DigestedByIdentity.Insert(static_cast<std::uint32_t>(place), hash);
  }
}

void TDigestLedger::Unindex(std::size_t place) {
  const TDigested& entry = DigestedFiles[place];
  DigestedByPath.Erase(static_cast<std::uint32_t>(place), PathHash(entry.Path));
  if (entry.Identity.Known) {
    DigestedByIdentity.Erase(static_cast<std::uint32_t>(place), TIdentityHash()(entry.Identity));
  }
}

void TDigestLedger::Clear() {
  for (const TDigested& entry : DigestedFiles) {
    Forget(entry);
  }
  // Their room goes too, as the page's rows' does.
  DigestedByPath.Clear();
  LastPlace.reset();
  std::deque<TDigested>().swap(DigestedFiles);
  DigestedByIdentity.Clear();
  SetSavable(0);
}

void TDigestLedger::Reserve(std::size_t more) {
  DigestedByPath.Reserve(DigestedFiles.size() + more);
  DigestedByIdentity.Reserve(DigestedFiles.size() + more);
}

void TDigestLedger::RecordDigest(const std::string& path, const TDigestValue& digest,
                                 const platform::TFileIdentity& identity,
                                 std::string_view spelling) {
  // Absolute, so a list saved later names the same file whatever folder it is
  // saved in; and spelt as the file system holds it, so that one file has one
  // name where case does not tell names apart, and the list works where it
  // does.
  const std::string typed = platform::AbsolutePath(path);
  std::string absolute = spelling.empty() ? platform::StoredSpelling(typed) : std::string(spelling);
  // Assigned, not made anew: the strings keep their room from file to file.
  LastGiven = path;
  LastSpelling.first = typed;
  LastSpelling.second = absolute;
  LatestKind = digest.Kind();
  // One file is listed once, however it was spelled; and one name once, with
  // what it names now, should another file have been renamed over it.
  // A name that failed a check unread is held against the file found there.
  if (identity.Known && FailedPaths.erase(absolute) > 0) {
    FailedIdentities.insert(identity);
  }
  // The name is listed with the file from now on; it is held in
  // IdentityByPath only once it leaves the list.
  if (identity.Known && !IdentityByPath.empty()) {
    IdentityByPath.erase(absolute);
  }
  const std::optional<std::size_t> byPath = PlaceOfPath(absolute);
  std::optional<std::size_t> byIdentity;
  if (identity.Known) {
    byIdentity = PlaceOfIdentity(identity);
  }
  if (!byPath && !byIdentity) {
    Add(std::move(absolute), digest, identity);
    LastPlace = DigestedFiles.size() - 1;
    return;
  }
  const bool merged = byPath && byIdentity && *byPath != *byIdentity;
  const std::size_t place = merged ? Merge(*byPath, *byIdentity) : byPath ? *byPath : *byIdentity;
  const bool wasLeftOut = DigestedFiles[place].LeftOut;
  Update(place, std::move(absolute), digest, identity);
  LastPlace = place;
  if (merged) {
    Recount();
  } else if (DigestedFiles[place].LeftOut != wasLeftOut) {
    SetSavable(DigestedFiles[place].LeftOut ? Savable - 1 : Savable + 1);
  }
}

void TDigestLedger::Add(std::string absolute, const TDigestValue& digest,
                        const platform::TFileIdentity& identity) {
  DigestedFiles.push_back({std::move(absolute), identity, digest});
  Index(DigestedFiles.size() - 1);
  TDigested& added = DigestedFiles.back();
  added.LeftOut = FailedCheck(added);
  SetSavable(added.LeftOut ? Savable : Savable + 1);
}

std::size_t TDigestLedger::Merge(std::size_t byPath, std::size_t byIdentity) {
  // This name and that file were two entries: the file has since been
  // renamed over the name. One entry is left, in the earlier place.
  DigestedByPath.Clear();
  DigestedByIdentity.Clear();
  Forget(DigestedFiles[std::max(byPath, byIdentity)]);
  DigestedFiles.erase(DigestedFiles.begin() +
                      static_cast<std::ptrdiff_t>(std::max(byPath, byIdentity)));
  for (std::size_t i = 0; i < DigestedFiles.size(); ++i) {
    Index(i);
  }
  return std::min(byPath, byIdentity);
}

void TDigestLedger::Update(std::size_t place, std::string absolute, const TDigestValue& digest,
                           const platform::TFileIdentity& identity) {
  // The entry takes the latest name and identity: should a deleted file's
  // number have gone to a new file, the old name must not be paired with the
  // new file's digest.
  TDigested& entry = DigestedFiles[place];
  // The name it held, or the file its name held where the system now tells
  // none, is kept for the checks to come.
  if (entry.Path != absolute || !identity.Known) {
    Forget(entry);
  }
  Unindex(place);
  entry = {std::move(absolute), identity, digest};
  entry.LeftOut = FailedCheck(entry);
  Index(place);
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
  const std::optional<std::size_t> place = justDigested ? LastPlace : PlaceOfPath(absolute);
  TDigested* entry = place ? &DigestedFiles[*place] : nullptr;
  // A check's digest may have been recorded before a 清除 that came while
  // the check went on: the file is still the one last digested by the name.
  platform::TFileIdentity identity = entry != nullptr ? entry->Identity : platform::TFileIdentity();
  if (entry == nullptr) {
    const auto known = IdentityByPath.find(absolute);
    identity = known == IdentityByPath.end() ? platform::TFileIdentity() : known->second;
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
    Reassess(*entry);
  }
}

void TDigestLedger::Forget(const TDigested& entry) {
  if (entry.Identity.Known) {
    IdentityByPath.insert_or_assign(entry.Path, entry.Identity);
  }
}

bool TDigestLedger::FailedCheck(const TDigested& entry) const {
  return (!FailedPaths.empty() && FailedPaths.contains(entry.Path)) ||
         (entry.Identity.Known && FailedIdentities.contains(entry.Identity));
}

void TDigestLedger::Reassess(TDigested& entry) {
  const bool leftOut = FailedCheck(entry);
  if (leftOut != entry.LeftOut) {
    entry.LeftOut = leftOut;
    SetSavable(leftOut ? Savable - 1 : Savable + 1);
  }
}

void TDigestLedger::Recount() {
  SetSavable(static_cast<std::size_t>(
      std::count_if(DigestedFiles.begin(), DigestedFiles.end(),
                    [](const TDigested& entry) { return !entry.LeftOut; })));
}

std::vector<TDigestKind> TDigestLedger::SavableKinds() const {
  std::array<bool, DigestKinds.size()> held{};
  for (const TDigested& entry : DigestedFiles) {
    if (!entry.LeftOut) {
      held[static_cast<std::size_t>(entry.Digest.Kind())] = true;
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
