; The Windows installer: the program and its read-me in Program Files, a
; shortcut in the Start menu for every user, and an entry in the system's list
; of programs with an uninstaller. /S installs, and uninstalls, silently.
; Built by CMake (target windows_package), which writes the settings file
; with the version, title and paths.
Unicode true
; A 64-bit installer: it writes the 64-bit Program Files and registry views,
; and runs where only the 64-bit Wine is installed.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "${MD5_SETTINGS}"
!include "MUI2.nsh"
!include "LogicLib.nsh"

!define MD5_FOLDER "MarluneMD5"
!define MD5_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\MarluneMD5"
!define MD5_SHORTCUT "$SMPROGRAMS\${MD5_TITLE}.lnk"

Name "${MD5_TITLE}"
OutFile "${MD5_OUTFILE}"
InstallDir "$PROGRAMFILES64\${MD5_FOLDER}"
; Program Files and HKLM need an administrator.
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${MD5_ICON}"
!define MUI_UNICON "${MD5_ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\md5_test.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\说明.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${MD5_VERSION_QUAD}"
VIFileVersion "${MD5_VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${MD5_TITLE}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${MD5_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${MD5_PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${MD5_TITLE} ${MD5_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${MD5_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${MD5_COPYRIGHT}"

Function .onInit
  SetRegView 64
  ; The shortcut goes where every user's Start menu finds it, as the entry in
  ; HKLM is every user's too.
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File "/oname=md5_test.exe" "${MD5_PROGRAM}"
  File "/oname=说明.txt" "${MD5_README}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${MD5_SHORTCUT}" "$INSTDIR\md5_test.exe" "" "$INSTDIR\md5_test.exe" 0

  WriteRegStr HKLM "${MD5_UNINSTALL_KEY}" "DisplayName" "${MD5_TITLE}"
  WriteRegStr HKLM "${MD5_UNINSTALL_KEY}" "DisplayVersion" "${MD5_VERSION}"
  WriteRegStr HKLM "${MD5_UNINSTALL_KEY}" "Publisher" "${MD5_PUBLISHER}"
  WriteRegStr HKLM "${MD5_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${MD5_UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\md5_test.exe,0"
  WriteRegStr HKLM "${MD5_UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${MD5_UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${MD5_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${MD5_UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as the list of programs shows it: what this section installs.
  SectionGetSize 0 $0
  WriteRegDWORD HKLM "${MD5_UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Delete "${MD5_SHORTCUT}"
  Delete "$INSTDIR\md5_test.exe"
  Delete "$INSTDIR\说明.txt"
  ; Started from the install folder, the uninstaller runs on as a copy of
  ; itself and the original exits; until it has, its file cannot be deleted.
  StrCpy $0 0
  ${Do}
    ClearErrors
    Delete "$INSTDIR\uninstall.exe"
    ${IfNot} ${Errors}
      ${Break}
    ${EndIf}
    Sleep 100
    IntOp $0 $0 + 1
  ${LoopUntil} $0 >= 50
  ; Only if empty: files a user put there are left alone.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${MD5_UNINSTALL_KEY}"
SectionEnd
