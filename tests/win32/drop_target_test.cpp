// Whether the main window lets Explorer's drops through when it runs as an
// administrator. Wine has no such levels and lets everything through, so a
// drop from below cannot be made here: the test watches what the window asks
// of Windows instead, replacing the system's function in this program's
// import table, through which the window's library calls it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "win32/drop_target.h"
#include "win32/md5_test_main.h"

namespace {

struct TFilterChange {
  HWND Window;
  UINT Message;
  DWORD Action;
};

std::vector<TFilterChange> FilterChanges;

BOOL WINAPI RecordFilterChange(HWND window, UINT message, DWORD action,
                               PCHANGEFILTERSTRUCT /*status*/) {
  FilterChanges.push_back({window, message, action});
  return TRUE;
}

// Points this program's import of FUNCTION from DLL elsewhere for as long as
// it lives.
class TImportPatch {
 public:
  TImportPatch(const char* dll, const char* function, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0 && Slot == nullptr; ++entry) {
      if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), dll) != 0) {
        continue;
      }
      auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
      auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
      for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
          continue;
        }
        const auto* name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(name->Name), function) == 0) {
          Slot = reinterpret_cast<void**>(&addresses->u1.Function);
          break;
        }
      }
    }
    if (Slot != nullptr) {
      Original = Write(replacement);
    }
  }
  ~TImportPatch() {
    if (Slot != nullptr) {
      Write(Original);
    }
  }
  TImportPatch(const TImportPatch&) = delete;
  TImportPatch& operator=(const TImportPatch&) = delete;

  bool Found() const { return Slot != nullptr; }

 private:
  void* Write(void* address) {
    DWORD protection = 0;
    VirtualProtect(Slot, sizeof *Slot, PAGE_READWRITE, &protection);
    void* const previous = *Slot;
    *Slot = address;
    VirtualProtect(Slot, sizeof *Slot, protection, &protection);
    return previous;
  }

  void** Slot = nullptr;
  void* Original = nullptr;
};

TEST(DropTargetTest, TheMainWindowLetsTheShellsMessagesThroughFromBelow) {
  FilterChanges.clear();
  const TImportPatch patch("user32.dll", "ChangeWindowMessageFilterEx",
                           reinterpret_cast<void*>(&RecordFilterChange));
  ASSERT_TRUE(patch.Found()) << "the program imports no ChangeWindowMessageFilterEx";
  win32::TMain main;
  main.Create(GetModuleHandleW(nullptr));

  EXPECT_NE(GetWindowLongPtrW(main.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0)
      << "the window takes no drops";
  const struct {
    const char* Name;
    UINT Message;
  } messages[] = {
      {"WM_DROPFILES", WM_DROPFILES},
      {"WM_COPYGLOBALDATA, the drop's files", win32::CopyGlobalDataMessage},
      {"WM_COPYDATA, the names a copy hands over", WM_COPYDATA},
  };
  for (const auto& m : messages) {
    bool allowed = false;
    for (const TFilterChange& change : FilterChanges) {
      allowed = allowed || (change.Window == main.Handle() && change.Message == m.Message &&
                            change.Action == MSGFLT_ALLOW);
    }
    EXPECT_TRUE(allowed) << m.Name << " is not let through to the main window";
  }
}

}  // namespace
