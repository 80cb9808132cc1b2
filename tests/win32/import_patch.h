// Points this program's import of a system function elsewhere for a scope,
// so a test can watch what the program asks of Windows: the program's
// libraries are linked into the test, and call the system through its
// import table.
#pragma once

#include <windows.h>

#include <cstring>

namespace md5_test_support {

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
      Saved = Write(replacement);
    }
  }
  ~TImportPatch() {
    if (Slot != nullptr) {
      Write(Saved);
    }
  }
  TImportPatch(const TImportPatch&) = delete;
  TImportPatch& operator=(const TImportPatch&) = delete;

  bool Found() const { return Slot != nullptr; }
  // The system's function, for a replacement that passes the call on.
  void* Original() const { return Saved; }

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
  void* Saved = nullptr;
};

}  // namespace md5_test_support
