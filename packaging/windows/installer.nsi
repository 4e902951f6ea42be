; The Windows installer: puts the program built for the machine (the x86_64 build on 64-bit
; Windows, the i686 build otherwise) into Program Files, with a Start-menu shortcut and an entry
; in Add/Remove Programs; its uninstaller takes all of that away again.
;
;   makensis -DEXE_I686=<i686 tolmarin.exe> -DEXE_X86_64=<x86_64 tolmarin.exe> \
;            -DOUTPUT_DIR=<dist> [-DICON=<tolmarin.ico>] packaging/windows/installer.nsi
;
; writes <dist>/tolmarin-<version>-setup.exe. The version is read from the x86_64 program's
; version information, which the build fills in from the project version, so the installer and
; the program cannot disagree. /S installs or uninstalls silently.

Unicode true
SetCompressor /SOLID lzma

!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh

!ifndef EXE_I686 | EXE_X86_64 | OUTPUT_DIR
  !error "define EXE_I686, EXE_X86_64 and OUTPUT_DIR (see the top of this file)"
!endif

!getdllversion "${EXE_X86_64}" PROGRAM_VERSION_
!define VERSION "${PROGRAM_VERSION_1}.${PROGRAM_VERSION_2}.${PROGRAM_VERSION_3}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tolmarin"

Name "Tolmarin"
OutFile "${OUTPUT_DIR}/tolmarin-${VERSION}-setup.exe"
; Program Files and the machine-wide uninstall entry need an administrator.
RequestExecutionLevel admin
!ifdef ICON
  Icon "${ICON}"
  UninstallIcon "${ICON}"
!endif

VIProductVersion "${PROGRAM_VERSION_1}.${PROGRAM_VERSION_2}.${PROGRAM_VERSION_3}.${PROGRAM_VERSION_4}"
VIAddVersionKey "ProductName" "Tolmarin"
VIAddVersionKey "CompanyName" "Tolmarin developers"
VIAddVersionKey "LegalCopyright" "Copyright (C) Tolmarin developers"
VIAddVersionKey "FileDescription" "Tolmarin installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The installer itself is a 32-bit program; on 64-bit Windows it must ask for the 64-bit
; Program Files and registry view, or the 64-bit program would land among the 32-bit ones.
!macro UseMachineViews
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  SetShellVarContext all
!macroend

Function .onInit
  !insertmacro UseMachineViews
  ; A folder given with /D= is already in $INSTDIR.
  ${If} $INSTDIR == ""
    ${If} ${RunningX64}
      StrCpy $INSTDIR "$PROGRAMFILES64\Tolmarin"
    ${Else}
      StrCpy $INSTDIR "$PROGRAMFILES\Tolmarin"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Tolmarin"
  SetOutPath "$INSTDIR"
  ${If} ${RunningX64}
    File "/oname=tolmarin.exe" "${EXE_X86_64}"
  ${Else}
    File "/oname=tolmarin.exe" "${EXE_I686}"
  ${EndIf}
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Tolmarin.lnk" "$INSTDIR\tolmarin.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tolmarin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tolmarin developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tolmarin.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  !insertmacro UseMachineViews
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Tolmarin.lnk"
  Delete "$INSTDIR\tolmarin.exe"
  Delete "$INSTDIR\uninstall.exe"
  ; Only if empty: never remove files the program did not bring.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
