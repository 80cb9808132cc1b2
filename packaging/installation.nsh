; What the installer and the uninstaller both know of an installation: where
; its parts are, and how to wait for a running copy of the program to close.
; Included after the settings file, for the title and the window's class.

!define MD5_FOLDER "MarluneMD5"
!define MD5_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\MarluneMD5"
!define MD5_SHORTCUT "$SMPROGRAMS\${MD5_TITLE}.lnk"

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
