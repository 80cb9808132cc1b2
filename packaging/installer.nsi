; The Windows installer: the program and its read-me in Program Files, a
; shortcut in the Start menu for every user, and an entry in the system's list
; of programs with an uninstaller (uninstaller.nsi, built first). /S installs,
; and uninstalls, silently. Built by CMake (target windows_package), which
; writes the settings file with the version, title and paths.
Unicode true
; A 64-bit installer: it writes the 64-bit Program Files and registry views,
; and runs where only the 64-bit Wine is installed.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "${MD5_SETTINGS}"
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "${__FILEDIR__}/installation.nsh"

Name "${MD5_TITLE}"
; The pages' foot names the program, not the tool that built the installer.
BrandingText "${MD5_TITLE}"
OutFile "${MD5_OUTFILE}"
InstallDir "$PROGRAMFILES64\${MD5_FOLDER}"
; Program Files and HKLM need an administrator.
RequestExecutionLevel admin
ShowInstDetails show
; A file that cannot be written, as the program is while it runs, is Retry or
; Cancel, never skipped: an install with the old program left in place is no
; install. Silent, the answer is Cancel.
AllowSkipFiles off

!define MUI_ICON "${MD5_ICON}"
!define MUI_ABORTWARNING
; The last page starts the program with the user's rights, not the
; installer's: Windows refuses Explorer's drops into a window that runs as an
; administrator. Explorer, started from here, hands the program to the shell
; that is already running, which starts it as the user who is logged on.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunAsTheUser
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\说明.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${MD5_VERSION_QUAD}"
VIFileVersion "${MD5_VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${MD5_TITLE}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${MD5_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${MD5_PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${MD5_TITLE} ${MD5_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${MD5_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${MD5_COPYRIGHT}"

Function RunAsTheUser
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\md5_test.exe"'
FunctionEnd

Function .onInit
  SetRegView 64
  ; The shortcut goes where every user's Start menu finds it, as the entry in
  ; HKLM is every user's too.
  SetShellVarContext all
FunctionEnd

; Checksum lists of one kind: opened, the program checks them on its check
; page. The type is offered for the ending under Open with, beside the
; programs the user has; it becomes the ending's default only where the
; ending has none, for every user or for the one installing, so that no
; association is taken away.
!macro MD5_ADD_LIST_TYPE EXTENSION PROGID TYPE_NAME
  WriteRegStr HKLM "${MD5_CLASSES_KEY}\${PROGID}" "" "${TYPE_NAME}"
  WriteRegStr HKLM "${MD5_CLASSES_KEY}\${PROGID}" "FriendlyTypeName" "${TYPE_NAME}"
  WriteRegStr HKLM "${MD5_CLASSES_KEY}\${PROGID}\DefaultIcon" "" "$INSTDIR\md5_test.exe,0"
  WriteRegStr HKLM "${MD5_CLASSES_KEY}\${PROGID}\shell\open\command" "" '"$INSTDIR\md5_test.exe" "%1"'
  WriteRegNone HKLM "${MD5_CLASSES_KEY}\${EXTENSION}\OpenWithProgids" "${PROGID}"
  ReadRegStr $0 HKCR "${EXTENSION}" ""
  ${If} $0 == ""
    WriteRegStr HKLM "${MD5_CLASSES_KEY}\${EXTENSION}" "" "${PROGID}"
  ${EndIf}
!macroend

Section "Install"
  !insertmacro MD5_WAIT_FOR_PROGRAM "点击“重试”继续安装，或点击“取消”退出安装。" "安装已取消：${MD5_TITLE}正在运行。"
  SetOutPath "$INSTDIR"
  ; The program first: should it be held after all, nothing else has changed.
  File "/oname=md5_test.exe" "${MD5_PROGRAM}"
  File "/oname=说明.txt" "${MD5_README}"
  File "/oname=uninstall.exe" "${MD5_UNINSTALLER}"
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

  ; 用 MarluneMD5 验证 in the context menu of every file. Explorer runs a verb
  ; with a command line once for each file selected; the copies it starts
  ; hand their names to the first, whose window takes them as one drop.
  ; Player: offered for a selection of up to 100 files, where a verb taken to
  ; open a window for each file is offered for 15 at the most.
  WriteRegStr HKLM "${MD5_VERB_KEY}" "" "${MD5_VERB_CAPTION}"
  WriteRegStr HKLM "${MD5_VERB_KEY}" "Icon" "$INSTDIR\md5_test.exe,0"
  WriteRegStr HKLM "${MD5_VERB_KEY}" "MultiSelectModel" "Player"
  WriteRegStr HKLM "${MD5_VERB_KEY}\command" "" '"$INSTDIR\md5_test.exe" "%1"'

  !insertmacro MD5_EACH_LIST_TYPE MD5_ADD_LIST_TYPE

  ; Send To passes every file selected on one command line. Windows keeps
  ; it in each user's profile, with no folder for all users, and a shortcut
  ; put in the profile that new users are made from could never be taken
  ; away again: the shortcut goes to the Send To of the user who installs,
  ; and the context menu's verb serves every user. An install by another
  ; user over this one takes the earlier user's shortcut away.
  SetShellVarContext current
  StrCpy $1 "$SENDTO\${MD5_TITLE}.lnk"
  SetShellVarContext all
  ReadRegStr $0 HKLM "${MD5_UNINSTALL_KEY}" "${MD5_SEND_TO_VALUE}"
  ${If} $0 != ""
  ${AndIf} $0 != $1
    Delete "$0"
  ${EndIf}
  CreateShortcut "$1" "$INSTDIR\md5_test.exe" "" "$INSTDIR\md5_test.exe" 0
  WriteRegStr HKLM "${MD5_UNINSTALL_KEY}" "${MD5_SEND_TO_VALUE}" "$1"
  !insertmacro MD5_ASSOCIATIONS_CHANGED
SectionEnd
