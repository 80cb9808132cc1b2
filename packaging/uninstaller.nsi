; The uninstaller the installer puts next to the program as uninstall.exe. It is
; a program of its own rather than the one NSIS's WriteUninstaller writes:
; that one starts a copy of itself in the temporary folder and exits at once
; with code 0, so whoever ran it, "uninstall.exe /S" from a deployment tool or
; the list of programs, could never learn that something was left. This one
; does the work where it is and exits with 0 only when the program, its
; read-me, the shortcut and the entry are all gone (its own file and the
; folder follow a moment later, see the end of the section); with 2 when it
; stopped short, on a program still running or a file that would not go.
; Built by CMake with the installer's settings file.
Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "${MD5_SETTINGS}"
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "nsDialogs.nsh"
!include "FileFunc.nsh"
!include "${__FILEDIR__}/installation.nsh"

Name "${MD5_TITLE}"
; The pages' foot names the program, not the tool that built the installer.
BrandingText "${MD5_TITLE}"
Caption "$(^UninstallCaption)"
OutFile "${MD5_UNINSTALLER}"
RequestExecutionLevel admin
ShowInstDetails show
InstallButtonText "$(^UninstallBtn)"
SubCaption 3 "$(^UninstallingSubCaption)"

; Kept in the abort header's subtitle: what the user is told when the
; uninstall stops short.
Var Outcome
; What could not be removed, a line each.
Var Left

!define MUI_ICON "${MD5_ICON}"
!define MUI_PAGE_HEADER_TEXT "正在卸载"
!define MUI_PAGE_HEADER_SUBTEXT "$(^NameDA)正在卸载，请稍候。"
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "卸载完成"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "$(^NameDA)已从本机卸载。"
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "卸载未完成"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "$Outcome"

Page custom ConfirmPage
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${MD5_VERSION_QUAD}"
VIFileVersion "${MD5_VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${MD5_TITLE}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${MD5_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${MD5_PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${MD5_TITLE} 卸载程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${MD5_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${MD5_COPYRIGHT}"

Function .onInit
  SetRegView 64
  SetShellVarContext all
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/FINISH=" $1
  ${IfNot} ${Errors}
    Call FinishAfterUninstaller
  ${EndIf}
  ; The installation is the folder the uninstaller was put in.
  StrCpy $INSTDIR $EXEDIR
  StrCpy $Outcome "没有卸载任何内容。"
FunctionEnd

; As the uninstall confirmation of NSIS's own uninstaller: the folder that
; goes, and the button that starts it.
Function ConfirmPage
  !insertmacro MUI_HEADER_TEXT "卸载 $(^NameDA)" "从本机卸载 $(^NameDA)。"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 24u "$(^NameDA)将从以下文件夹卸载。点击 [卸载(U)] 开始卸载。"
  Pop $0
  ${NSD_CreateLabel} 0 40u 20% 12u "$(^UninstallingSubText)"
  Pop $0
  ${NSD_CreateText} 20% 38u 80% 12u "$INSTDIR"
  Pop $0
  SendMessage $0 ${EM_SETREADONLY} 1 0
  nsDialogs::Show
FunctionEnd

; Run as the copy the section's end starts, /S /FINISH=HANDLE /D=INSTALL_FOLDER,
; HANDLE ($1) being the uninstaller's process, inherited: waits for the
; uninstaller to end, which frees its file, then deletes it and the folder.
; The wait is on the process, however long it lives: the uninstaller ends only
; when its last page is closed, which may be minutes after the section. Windows
; may hold an ended program's file a moment longer, hence the few tries after.
; Its own file goes at the next start of Windows, as the copy NSIS's own
; uninstallers leave in the temporary folder does.
Function FinishAfterUninstaller
  System::Call "kernel32::WaitForSingleObject(p $1, i -1) i .r0"
  System::Call "kernel32::CloseHandle(p $1)"
  ${For} $0 1 100
    ClearErrors
    Delete "$INSTDIR\uninstall.exe"
    ${IfNot} ${Errors}
      ${Break}
    ${EndIf}
    Sleep 100
  ${Next}
  ${If} ${Errors}
    Delete /REBOOTOK "$INSTDIR\uninstall.exe"
    RMDir /REBOOTOK "$INSTDIR"
  ${EndIf}
  ; Only if empty: files a user put there are left alone.
  RMDir "$INSTDIR"
  Delete /REBOOTOK "$EXEPATH"
  RMDir /REBOOTOK "$EXEDIR"
  Quit
FunctionEnd

; Starts the copy in $0 with a handle to this process that it inherits, so
; that it waits for this process itself: a process id could have been taken
; by another program by the time the copy looks it up. Sets the error flag
; when the copy did not start.
Function StartFinisher
  ; SYNCHRONIZE, inheritable.
  System::Call "kernel32::GetCurrentProcessId() i .r1"
  System::Call "kernel32::OpenProcess(i 0x00100000, i 1, i r1) p .r1"
  ${If} $1 = 0
    SetErrors
    Return
  ${EndIf}
  StrCpy $2 '"$0\uninstall.exe" /S /FINISH=$1 /D=$INSTDIR'
  ; STARTUPINFOW, 104 bytes on 64-bit Windows with its size first, and
  ; PROCESS_INFORMATION, 24; both zeroed.
  System::Alloc 104
  Pop $3
  System::Call "*$3(i 104)"
  System::Alloc 24
  Pop $4
  System::Call "kernel32::CreateProcessW(p 0, w r2, p 0, p 0, i 1, i 0, p 0, p 0, p r3, p r4) i .r5"
  ${If} $5 <> 0
    System::Call "*$4(p .r6, p .r7)"
    System::Call "kernel32::CloseHandle(p r6)"
    System::Call "kernel32::CloseHandle(p r7)"
  ${EndIf}
  System::Free $3
  System::Free $4
  ; The copy has its own handle by now; this one's is not needed.
  System::Call "kernel32::CloseHandle(p r1)"
  ClearErrors
  ${If} $5 = 0
    SetErrors
  ${EndIf}
FunctionEnd

; Deletes a file, or notes it among what was left.
!macro MD5_REMOVE_FILE PATH
  ClearErrors
  Delete "${PATH}"
  ${If} ${Errors}
    DetailPrint "未能删除：${PATH}"
    StrCpy $Left "$Left${PATH}$\r$\n"
  ${EndIf}
!macroend

; Takes away what MD5_ADD_LIST_TYPE of the installer added for one kind of
; checksum list.
!macro MD5_REMOVE_LIST_TYPE EXTENSION PROGID TYPE_NAME
  DeleteRegKey HKLM "${MD5_CLASSES_KEY}\${PROGID}"
  DeleteRegValue HKLM "${MD5_CLASSES_KEY}\${EXTENSION}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${MD5_CLASSES_KEY}\${EXTENSION}\OpenWithProgids"
  ReadRegStr $0 HKLM "${MD5_CLASSES_KEY}\${EXTENSION}" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKLM "${MD5_CLASSES_KEY}\${EXTENSION}" ""
  ${EndIf}
  DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${MD5_CLASSES_KEY}\${EXTENSION}"
!macroend

Section "Remove"
  !insertmacro MD5_WAIT_FOR_PROGRAM "点击“重试”继续卸载，或点击“取消”退出卸载。" "卸载已取消：${MD5_TITLE}正在运行。"
  ; The program before anything else, and Retry or Cancel while it stays: a
  ; copy without a window, or another program, may still hold it, and until
  ; it goes the installation is left whole, to be uninstalled again later.
  ${Do}
    ClearErrors
    Delete "$INSTDIR\md5_test.exe"
    ${IfNot} ${Errors}
      ${Break}
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "无法删除 $INSTDIR\md5_test.exe，它可能正被其他程序使用。请关闭该程序，然后点击“重试”继续卸载，或点击“取消”退出卸载。" /SD IDCANCEL IDCANCEL`
      Abort "卸载已取消：无法删除 $INSTDIR\md5_test.exe。"
    ${EndIf}
  ${Loop}
  ; The shell's ways into the program go with it, so that none is left
  ; pointing at a program that is gone, should the uninstall stop short.
  ; Each list ending keeps whatever is not ours: a default naming another
  ; program, and other programs' types under Open with. Keys left empty name
  ; nothing and go too.
  DeleteRegKey HKLM "${MD5_VERB_KEY}"
  DeleteRegKey /ifnosubkeys /ifnovalues HKLM "Software\Classes\*\shell"
  DeleteRegKey /ifnosubkeys /ifnovalues HKLM "Software\Classes\*"
  !insertmacro MD5_EACH_LIST_TYPE MD5_REMOVE_LIST_TYPE
  !insertmacro MD5_ASSOCIATIONS_CHANGED
  !insertmacro MD5_REMOVE_FILE "$INSTDIR\说明.txt"
  !insertmacro MD5_REMOVE_FILE "${MD5_SHORTCUT}"
  ReadRegStr $0 HKLM "${MD5_UNINSTALL_KEY}" "${MD5_SEND_TO_VALUE}"
  ${If} $0 != ""
    !insertmacro MD5_REMOVE_FILE "$0"
  ${EndIf}
  ; Whatever stayed, the uninstaller and the entry that starts it stay too, so
  ; that the user can finish the uninstall once it is free.
  ${If} $Left != ""
    StrCpy $Outcome "有些内容未能删除，见下面的列表。"
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(^NameDA)未能完全卸载，以下内容仍在本机：$\r$\n$\r$\n$Left$\r$\n请关闭正在使用它们的程序，然后再次运行卸载程序。" /SD IDOK
    Abort "卸载未完成。"
  ${EndIf}
  ; Its error flag is set for a key that was not there either: what counts is
  ; whether the entry is still there to start this uninstaller.
  DeleteRegKey HKLM "${MD5_UNINSTALL_KEY}"
  ClearErrors
  ReadRegStr $0 HKLM "${MD5_UNINSTALL_KEY}" "UninstallString"
  ${IfNot} ${Errors}
    StrCpy $Outcome "程序列表中的条目未能删除。"
    Abort "未能删除程序列表中的条目 HKLM\${MD5_UNINSTALL_KEY}。"
  ${EndIf}
  ; The uninstaller's own file, and the folder it is in, are left to a copy of
  ; it in the temporary folder that deletes them once this one has exited: a
  ; running program's file cannot be deleted, and NSIS keeps its own open, so
  ; it cannot be moved away either. Should the copy not start, they go at the
  ; next start of Windows. None of this is for the user: the details do not
  ; show it.
  SetDetailsPrint none
  GetTempFileName $0
  Delete $0
  CreateDirectory $0
  ClearErrors
  CopyFiles /SILENT "$EXEPATH" "$0\uninstall.exe"
  ${IfNot} ${Errors}
    Call StartFinisher
  ${EndIf}
  ${If} ${Errors}
    Delete /REBOOTOK "$INSTDIR\uninstall.exe"
    RMDir /REBOOTOK "$INSTDIR"
  ${EndIf}
  SetDetailsPrint lastused
SectionEnd
