; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer of the letter preparer and its talking services.
; Built by installer/build-installer, which defines:
;   OUTFILE          the installer to write
;   PROGRAMS         the directory of remalot.exe, zrfala.exe and mbrola.dll
;   KIT_FILES        an include file that installs the family directory
;   KIT_REMOVE       an include file that removes what KIT_FILES installed
;
; It lays the installation out as the programs look for it: the programs
; and the synthesizer library in bin\, the family directory in
; share\zorave\ (the programs find it as ..\share\zorave from their own
; place). The settings file ZORAVE.INI goes into the Windows directory,
; where the programs read it. Silent: setup.exe /S [/SAIDA=OUTBOX] [/D=FOLDER]
; (/D last, as Windows installers take it).

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include settings.nsh

!define PRODUCT "Zorave"
!define PRODUCT_LONG "Zorave - preparador de cartas (remalot)"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorave"
!define FAMILY "share\zorave"
; The copy of the settings file as this installation wrote it.
!define SETTINGS_COPY "ZORAVE.INI.instalado"

Name "${PRODUCT_LONG}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

; The outbox: /SAIDA= on the command line, else saida\ in the common
; application data (which every user may write to, unlike Program Files).
Var Outbox
; 1 when the Windows directory's ZORAVE.INI is to be written.
Var WriteSettings

Function .onInit
  SetShellVarContext all
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/SAIDA=" $Outbox
  ${If} ${Errors}
  ${OrIf} $Outbox == ""
    StrCpy $Outbox "$APPDATA\${PRODUCT}\saida"
  ${EndIf}
FunctionEnd

; Decides whether the settings file in the Windows directory may be
; (re)written: when there is none, or when it is still as a previous
; installation of ours wrote it. One the user has made or changed is kept.
Function DecideSettings
  StrCpy $WriteSettings 1
  ${If} ${FileExists} "$WINDIR\ZORAVE.INI"
    StrCpy $WriteSettings 0
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
      !insertmacro SameText "$WINDIR\ZORAVE.INI" "$0\${FAMILY}\${SETTINGS_COPY}" $WriteSettings
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Programas e voz" SecMain
  SectionIn RO
  Call DecideSettings

  SetOutPath "$INSTDIR\bin"
  File "${PROGRAMS}/remalot.exe"
  File "${PROGRAMS}/zrfala.exe"
  File "${PROGRAMS}/mbrola.dll"

  !include "${KIT_FILES}"

  CreateDirectory "$Outbox"
  ClearErrors
  !insertmacro FillSettingsTemplate "$INSTDIR\${FAMILY}\ZORAVE.INI.modelo" \
      "$INSTDIR\${FAMILY}\${SETTINGS_COPY}" "$INSTDIR\${FAMILY}" "$Outbox"
  ${If} ${Errors}
    Abort "Não foi possível escrever $INSTDIR\${FAMILY}\${SETTINGS_COPY}."
  ${EndIf}
  ${If} $WriteSettings == 1
    ClearErrors
    CopyFiles /SILENT "$INSTDIR\${FAMILY}\${SETTINGS_COPY}" "$WINDIR\ZORAVE.INI"
    ${If} ${Errors}
      Abort "Não foi possível escrever $WINDIR\ZORAVE.INI."
    ${EndIf}
    DetailPrint "Configurações escritas em $WINDIR\ZORAVE.INI."
  ${Else}
    StrCpy $0 "$WINDIR\ZORAVE.INI já existe e foi mantido. As configurações desta \
        instalação estão em $INSTDIR\${FAMILY}\${SETTINGS_COPY}."
    DetailPrint $0
    MessageBox MB_OK|MB_ICONINFORMATION $0 /SD IDOK
  ${EndIf}

  ; The shortcut's working directory is the shared documents, where every
  ; user may keep the lists and texts the letters are made from.
  SetOutPath "$DOCUMENTS"
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\Preparador de cartas.lnk" "$INSTDIR\bin\remalot.exe" \
      "" "$INSTDIR\bin\remalot.exe" 0 SW_SHOWNORMAL "" "Prepara cartas para uma lista de pessoas"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\Desinstalar.lnk" "$INSTDIR\uninstall.exe"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_LONG}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\remalot.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Outbox" "$Outbox"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

; Removes what the installer put in place. Kept: the letters in the outbox
; (the outbox goes only when empty), and a ZORAVE.INI in the Windows
; directory that is no longer as this installation wrote it.
Section "Uninstall"
  !insertmacro un.SameText "$WINDIR\ZORAVE.INI" "$INSTDIR\${FAMILY}\${SETTINGS_COPY}" $0
  ${If} $0 == 1
    Delete "$WINDIR\ZORAVE.INI"
  ${ElseIf} ${FileExists} "$WINDIR\ZORAVE.INI"
    DetailPrint "$WINDIR\ZORAVE.INI foi mudado depois da instalação e foi mantido."
  ${EndIf}
  Delete "$INSTDIR\${FAMILY}\${SETTINGS_COPY}"

  Delete "$INSTDIR\bin\remalot.exe"
  Delete "$INSTDIR\bin\zrfala.exe"
  Delete "$INSTDIR\bin\mbrola.dll"
  RMDir "$INSTDIR\bin"
  !include "${KIT_REMOVE}"
  RMDir "$INSTDIR\share"

  Delete "$SMPROGRAMS\${PRODUCT}\Preparador de cartas.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Desinstalar.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"

  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "Outbox"
  ${If} $0 != ""
    RMDir "$0"
  ${EndIf}
  RMDir "$APPDATA\${PRODUCT}"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
