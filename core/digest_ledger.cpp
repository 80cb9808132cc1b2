// The saved list's record: each file digested once, and the checks that leave files out.
#include "core/digest_ledger.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/absolute_path.h"

namespace core {
namespace {

std::optional<std::size_t> PlaceOf(const std::unordered_map<std::string, std::size_t>& index,
                                   const std::string& name) {
  const auto found = index.find(name);
  return found == index.end() ? std::nullopt : std::optional<std::size_t>(found->second);
}

}  // namespace

void TDigestLedger::Clear() {
  DigestedFiles.clear();
  DigestedByPath.clear();
  DigestedByIdentity.clear();
  SetSavable(0);
}

void TDigestLedger::RecordDigest(const std::string& path, const TDigestValue& digest,
                                 const platform::TFileIdentity& identity) {
  // Absolute, so a list saved later names the same file whatever folder it is
  // saved in; and spelt as the file system holds it, so that one file has one
  // name where case does not tell names apart, and the list works where it
  // does.
  const std::string typed = platform::AbsolutePath(path);
  std::string absolute = platform::StoredSpelling(typed);
  LastSpelling = {typed, absolute};
  LatestKind = digest.Kind();
  // One file is listed once, however it was spelled; and one name once, with
  // what it names now, should another file have been renamed over it.
  std::string key = identity.Known
                        ? std::to_string(identity.Volume) + " " + std::to_string(identity.Index)
                        : std::string();
  // A name that failed a check unread is held against the file found there.
  if (!key.empty() && FailedPaths.erase(absolute) > 0) {
    FailedIdentities.insert(key);
  }
  if (!key.empty()) {
    IdentityByPath[absolute] = key;
  }
  const std::optional<std::size_t> byPath = PlaceOf(DigestedByPath, absolute);
  const std::optional<std::size_t> byIdentity =
      key.empty() ? std::nullopt : PlaceOf(DigestedByIdentity, key);
  if (!byPath && !byIdentity) {
    Add(std::move(absolute), digest, std::move(key));
    return;
  }
  const bool merged = byPath && byIdentity && *byPath != *byIdentity;
  const std::size_t place = merged ? Merge(*byPath, *byIdentity) : byPath ? *byPath : *byIdentity;
  const bool wasLeftOut = DigestedFiles[place].LeftOut;
  Update(place, std::move(absolute), digest, std::move(key));
  if (merged) {
    Recount();
  } else if (DigestedFiles[place].LeftOut != wasLeftOut) {
    SetSavable(DigestedFiles[place].LeftOut ? Savable - 1 : Savable + 1);
  }
}

void TDigestLedger::Add(std::string absolute, const TDigestValue& digest, std::string key) {
  DigestedByPath.emplace(absolute, DigestedFiles.size());
  if (!key.empty()) {
    DigestedByIdentity.emplace(key, DigestedFiles.size());
  }
  DigestedFiles.push_back({std::move(absolute), digest, std::move(key)});
  TDigested& added = DigestedFiles.back();
  added.LeftOut = FailedCheck(added);
  SetSavable(added.LeftOut ? Savable : Savable + 1);
}

std::size_t TDigestLedger::Merge(std::size_t byPath, std::size_t byIdentity) {
  // This name and that file were two entries: the file has since been
  // renamed over the name. One entry is left, in the earlier place.
  DigestedFiles.erase(DigestedFiles.begin() +
                      static_cast<std::ptrdiff_t>(std::max(byPath, byIdentity)));
  DigestedByPath.clear();
  DigestedByIdentity.clear();
  for (std::size_t i = 0; i < DigestedFiles.size(); ++i) {
    DigestedByPath.emplace(DigestedFiles[i].Path, i);
    if (!DigestedFiles[i].Identity.empty()) {
      DigestedByIdentity.emplace(DigestedFiles[i].Identity, i);
    }
  }
  return std::min(byPath, byIdentity);
}

void TDigestLedger::Update(std::size_t place, std::string absolute, const TDigestValue& digest,
                           std::string key) {
  // The entry takes the latest name and identity: should a deleted file's
  // number have gone to a new file, the old name must not be paired with the
  // new file's digest.
  TDigested& entry = DigestedFiles[place];
  DigestedByPath.erase(entry.Path);
  if (!entry.Identity.empty()) {
    DigestedByIdentity.erase(entry.Identity);
  }
  entry = {std::move(absolute), digest, std::move(key)};
  entry.LeftOut = FailedCheck(entry);
  DigestedByPath[entry.Path] = place;
  if (!entry.Identity.empty()) {
    DigestedByIdentity[entry.Identity] = place;
  }
}

void TDigestLedger::RecordCheck(const std::string& path, TCheckResult result) {
  if (result == TCheckResult::Missing || result == TCheckResult::Malformed) {
    return;  // no file was there, or the line named none: nothing was checked
  }
  // Spelt as the digests are recorded: the check holds for every spelling.
  // A check follows the digest of its file, mostly at once: the spelling
  // just asked for need not be asked for again.
  const std::string typed = platform::AbsolutePath(path);
  const std::string absolute =
      typed == LastSpelling.first ? LastSpelling.second : platform::StoredSpelling(typed);
  const auto found = DigestedByPath.find(absolute);
  TDigested* entry = found == DigestedByPath.end() ? nullptr : &DigestedFiles[found->second];
  // A check's digest may have been recorded before a 清除 that came while
  // the check went on: the file is still the one last digested by the name.
  std::string identity = entry != nullptr ? entry->Identity : std::string();
  if (entry == nullptr) {
    const auto known = IdentityByPath.find(absolute);
    identity = known == IdentityByPath.end() ? std::string() : known->second;
  }
  const bool identified = !identity.empty();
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

bool TDigestLedger::FailedCheck(const TDigested& entry) const {
  return FailedPaths.contains(entry.Path) ||
         (!entry.Identity.empty() && FailedIdentities.contains(entry.Identity));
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
