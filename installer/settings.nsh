; SPDX-License-Identifier: GPL-3.0-or-later
; The family's settings file in the Windows directory: made from the kit's
; template for the installation's folders, and told apart from one the user
; has changed by comparing it with the copy kept in the family directory.

!include LogicLib.nsh
!include StrFunc.nsh
${Using:StrFunc} StrRep
${Using:StrFunc} StrLoc

; FillSettingsTemplate TEMPLATE OUTPUT FAMILY OUTBOX: writes OUTPUT from
; TEMPLATE, a line for each line, with {SAIDA} replaced by the outbox and
; the "@" that begins a value (the program directory, which the template
; leaves to the programs) by the family directory: the file is shared by
; every user of the machine and read by the programs as it is, so it names
; this installation's folders. In a line that names either, '/' becomes '\',
; so that every directory is a Windows path. The lines end in CR LF. Sets
; the error flag when a file cannot be opened or written.
!macro FillSettingsTemplate template output family outbox
  Push "${outbox}"
  Push "${family}"
  Push "${output}"
  Push "${template}"
  Call FillSettingsTemplate
!macroend

Function FillSettingsTemplate
  Exch $0 ; template
  Exch
  Exch $1 ; output
  Exch 2
  Exch $2 ; family
  Exch 3
  Exch $3 ; outbox
  Push $4
  Push $5
  Push $6
  Push $7
  Push $8

  ClearErrors
  FileOpen $4 $0 r
  ${If} ${Errors}
    Goto fill_done
  ${EndIf}
  FileOpen $5 $1 w
  ${If} ${Errors}
    FileClose $4
    Goto fill_done
  ${EndIf}
  StrCpy $7 0 ; set to 1 when a write fails
  ${Do}
    ClearErrors
    FileRead $4 $6
    ${IfThen} ${Errors} ${|} ${ExitDo} ${|}
    ${StrRep} $6 $6 "$\r" ""
    ${StrRep} $6 $6 "$\n" ""
    ${StrRep} $0 $6 "{SAIDA}" ""
    ${If} $0 != $6
      ${StrRep} $6 $6 "/" "\"
      ${StrRep} $6 $6 "{SAIDA}" $3
    ${EndIf}
    ; A key line (not a comment) whose value begins with "@".
    StrCpy $0 $6 1
    ${If} $0 != ";"
      ${StrLoc} $0 $6 "=" ">"
      ${If} $0 != ""
        IntOp $0 $0 + 1
        StrCpy $8 $6 1 $0
        ${If} $8 == "@"
          StrCpy $8 $6 $0
          IntOp $0 $0 + 1
          StrCpy $0 $6 "" $0
          ${StrRep} $0 $0 "/" "\"
          StrCpy $6 "$8$2$0"
        ${EndIf}
      ${EndIf}
    ${EndIf}
    ClearErrors
    FileWrite $5 "$6$\r$\n"
    ${IfThen} ${Errors} ${|} StrCpy $7 1 ${|}
  ${Loop}
  FileClose $4
  FileClose $5
  ClearErrors
  ${IfThen} $7 == 1 ${|} SetErrors ${|}

fill_done:
  Pop $8
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $0
  Pop $1
  Pop $2
FunctionEnd

; SameText FIRST SECOND RESULT: RESULT is 1 when both files can be read and
; hold the same lines (letter case counts), else 0.
!macro SameText_Define un
  Function ${un}SameText
    Exch $1 ; second
    Exch
    Exch $0 ; first
    Push $2
    Push $3
    Push $4
    Push $5
    Push $6

    StrCpy $6 0
    ClearErrors
    FileOpen $2 $0 r
    ${IfNot} ${Errors}
      FileOpen $3 $1 r
      ${IfNot} ${Errors}
        ${Do}
          ClearErrors
          FileRead $2 $4
          ${If} ${Errors}
            ; The first has ended: the same when the second has too.
            ClearErrors
            FileRead $3 $5
            ${IfThen} ${Errors} ${|} StrCpy $6 1 ${|}
            ${ExitDo}
          ${EndIf}
          ClearErrors
          FileRead $3 $5
          ${IfThen} ${Errors} ${|} ${ExitDo} ${|}
          ${IfThen} $4 S!= $5 ${|} ${ExitDo} ${|}
        ${Loop}
        FileClose $3
      ${EndIf}
      FileClose $2
    ${EndIf}

    StrCpy $0 $6
    Pop $6
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Exch
    Pop $1
    Exch $0
  FunctionEnd
!macroend
!insertmacro SameText_Define ""
!insertmacro SameText_Define "un."

!macro SameText first second result
  Push "${first}"
  Push "${second}"
  Call SameText
  Pop ${result}
!macroend

!macro un.SameText first second result
  Push "${first}"
  Push "${second}"
  Call un.SameText
  Pop ${result}
!macroend
