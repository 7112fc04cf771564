; SPDX-License-Identifier: MIT
; The Windows installer, in French: both programs, the licence, the read-me
; and the guide into Program Files, Start menu entries for Vellaro, the guide
; and the uninstaller, and the entry of "Programmes et fonctionnalités".
; Built by cmake/WindowsDistribution.cmake (target windows-installer):
;   makensis -DVERSION=1.0.0 -DDIST=<folder> -DFILES=<installer-files.nsh>
;            -DICON=<mainicon.ico> -DOUTFILE=<setup.exe> installer.nsi
; /S installs silently; the uninstaller takes /S too.
; A 64-bit installer for 64-bit programs: it sees Program Files and the
; registry as they do.
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "${FILES}"

!define PRODUCT "Vellaro"
!define PUBLISHER "Halvik"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vellaro"
!define START_MENU "$SMPROGRAMS\Vellaro"

Name "${PRODUCT} ${VERSION}"
BrandingText "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ManifestDPIAware true

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1036 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de ${PRODUCT}"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "2026 The Vellaro developers (MIT)"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Vellaro.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\guide\guide.html"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Lire le guide de l'utilisateur"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${DIST}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

Section "Vellaro"
    SetShellVarContext all
    !insertmacro VELLARO_INSTALL_FILES
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "${START_MENU}"
    CreateShortcut "${START_MENU}\Vellaro.lnk" "$INSTDIR\Vellaro.exe"
    CreateShortcut "${START_MENU}\Guide de l'utilisateur.lnk" "$INSTDIR\guide\guide.html"
    CreateShortcut "${START_MENU}\Désinstaller Vellaro.lnk" "$INSTDIR\uninstall.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Vellaro.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; Kilobytes, as "Programmes et fonctionnalités" shows it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes what the installer made, one name at a time, and nothing else: a
; file the user put in the folder keeps it, and the user's own setting (the
; last sheet, under HKEY_CURRENT_USER\SOFTWARE\Halvik) stays theirs.
Section "Uninstall"
    SetShellVarContext all
    !insertmacro VELLARO_REMOVE_FILES
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR\guide"
    RMDir "$INSTDIR"

    Delete "${START_MENU}\Vellaro.lnk"
    Delete "${START_MENU}\Guide de l'utilisateur.lnk"
    Delete "${START_MENU}\Désinstaller Vellaro.lnk"
    RMDir "${START_MENU}"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
