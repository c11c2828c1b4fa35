; The Windows installer: TESSAL.vst3 into the common VST3 folder (%CommonProgramFiles%\VST3), where
; every VST3 host looks, TESSAL.clap into the common CLAP folder (%CommonProgramFiles%\CLAP), and an
; uninstaller in Program Files, listed in Windows' installed programs.
; Built by cmake/WindowsInstaller.cmake: makensis -DVERSION=... -DBUNDLE=... [-DCLAP=...] -DLICENSE=... -DOUTFILE=...
; Silent use: setup.exe /S, and "Uninstall TESSAL.exe" /S.
; A 64-bit installer, as the plug-in is 64-bit only: it writes the 64-bit folders and registry.
Target amd64-unicode
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane Audio TESSAL"
!define UNINSTALLER_FOLDER "$PROGRAMFILES64\Corvane Audio\TESSAL"
!define UNINSTALLER "${UNINSTALLER_FOLDER}\Uninstall TESSAL.exe"
!define PLUGIN "$COMMONFILES64\VST3\TESSAL.vst3"
!define CLAP_FOLDER "$COMMONFILES64\CLAP"

Name "TESSAL ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "Corvane Audio"

!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "TESSAL"
    ; An older copy goes first, so that no file of it stays beside the new one.
    RMDir /r "${PLUGIN}"
    SetOutPath "${PLUGIN}"
    File /r "${BUNDLE}/*"
!ifdef CLAP
    SetOutPath "${CLAP_FOLDER}"
    File "${CLAP}"
!endif
    CreateDirectory "${UNINSTALLER_FOLDER}"
    WriteUninstaller "${UNINSTALLER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "TESSAL"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Corvane Audio"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "${PLUGIN}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    RMDir /r "${PLUGIN}"
    Delete "${CLAP_FOLDER}\TESSAL.clap"
    RMDir "${CLAP_FOLDER}"
    Delete "${UNINSTALLER}"
    RMDir "${UNINSTALLER_FOLDER}"
    RMDir "$PROGRAMFILES64\Corvane Audio"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
