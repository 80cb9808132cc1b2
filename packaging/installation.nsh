; What the installer and the uninstaller both know of an installation: where
; its parts are, and how to wait for a running copy of the program to close.
; Included after the settings file, for the title and the window's class.

!define MD5_FOLDER "MarluneMD5"
!define MD5_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\MarluneMD5"
!define MD5_SHORTCUT "$SMPROGRAMS\${MD5_TITLE}.lnk"

; Explorer's ways into the program, all in HKLM\Software\Classes, for every
; user: a verb in the context menu of every file; a type of our own for each
; kind of checksum list, offered for its ending under 打开方式 (Open with),
; and the ending's default only where it had none; and a shortcut in 发送到
; (Send To).
!define MD5_VERB_KEY "Software\Classes\*\shell\MarluneMD5.Verify"
!define MD5_VERB_CAPTION "用 MarluneMD5 验证"
!define MD5_CLASSES_KEY "Software\Classes"

; Runs MACRO with each kind's list ending, its type and the type's name, as
; Explorer shows it. A type for each kind, so that Explorer says which digest
; a list holds; MD5's keeps the name it was first installed under, so that
; an install over an earlier one, and the uninstall after it, find its keys.
;   MD5_EACH_LIST_TYPE MACRO, MACRO taking EXTENSION PROGID TYPE_NAME
!macro MD5_EACH_LIST_TYPE MACRO
  !insertmacro ${MACRO} ".md5" "MarluneMD5.ChecksumList" "MD5 校验文件"
  !insertmacro ${MACRO} ".sha1" "MarluneMD5.Sha1List" "SHA-1 校验文件"
  !insertmacro ${MACRO} ".sha256" "MarluneMD5.Sha256List" "SHA-256 校验文件"
  !insertmacro ${MACRO} ".sha384" "MarluneMD5.Sha384List" "SHA-384 校验文件"
  !insertmacro ${MACRO} ".sha512" "MarluneMD5.Sha512List" "SHA-512 校验文件"
!macroend
; The Send To shortcut's path, kept in the entry for the uninstaller: it is
; in the profile of the user who installed, whoever uninstalls.
!define MD5_SEND_TO_VALUE "SendToShortcut"

; Tells Explorer that verbs and types changed, so that menus and icons
; already shown follow.
!macro MD5_ASSOCIATIONS_CHANGED
  ; SHCNE_ASSOCCHANGED, SHCNF_IDLIST
  System::Call "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"
!macroend

; While a window of the program is open, asks the user to close it; Cancel
; aborts the section, before anything has been changed. The window is found by
; its class, so a copy started from the zip counts too. A silent run has
; nobody to ask and takes Cancel: it ends with a non-zero exit code rather
; than write over, or leave behind, a program that is still running.
;   MD5_WAIT_FOR_PROGRAM "what Retry and Cancel do" "the line for the details"
!macro MD5_WAIT_FOR_PROGRAM BUTTONS ABORT_LINE
  ${Do}
    FindWindow $0 "${MD5_WINDOW_CLASS}"
    ${If} $0 == 0
      ${Break}
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${MD5_TITLE}正在运行。请先关闭它，然后${BUTTONS}" /SD IDCANCEL IDCANCEL`
      Abort "${ABORT_LINE}"
    ${EndIf}
  ${Loop}
!macroend
