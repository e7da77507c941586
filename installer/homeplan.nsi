; The Windows installer of homeplan: homeplan.exe and dataconv.exe under
; Program Files, a start-menu folder, an uninstaller. The sample masters and
; plan go to $INSTDIR\demo; homeplan copies them into the working folder in
; the user's documents on its first start (Program Files is not writable).
;   makensis -DBUILD_DIR=<folder with the two programs> -DSOURCE_DIR=<clone>
;            -DOUT_FILE=<homeplan-setup.exe> installer/homeplan.nsi
Unicode true
; Wine here runs 64-bit programs only, and the programs are 64-bit.
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!ifndef BUILD_DIR
  !error "BUILD_DIR: the folder with homeplan.exe and dataconv.exe"
!endif
!ifndef SOURCE_DIR
  !error "SOURCE_DIR: the source folder (its demo folder is installed)"
!endif
!ifndef OUT_FILE
  !define OUT_FILE "homeplan-setup.exe"
!endif

!define APP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\homeplan"

Name "homeplan 居宅サービス計画書"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\homeplan"
RequestExecutionLevel admin

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Section "homeplan"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${BUILD_DIR}\homeplan.exe"
  File "${BUILD_DIR}\dataconv.exe"
  SetOutPath "$INSTDIR\demo"
  File "${SOURCE_DIR}\demo\*.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\homeplan"
  CreateShortcut "$SMPROGRAMS\homeplan\居宅サービス計画書.lnk" "$INSTDIR\homeplan.exe"
  CreateShortcut "$SMPROGRAMS\homeplan\旧形式データの変換.lnk" "$INSTDIR\dataconv.exe"
  CreateShortcut "$SMPROGRAMS\homeplan\アンインストール.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${APP_KEY}" "DisplayName" "homeplan 居宅サービス計画書"
  WriteRegStr HKLM "${APP_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${APP_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${APP_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${APP_KEY}" "DisplayIcon" "$INSTDIR\homeplan.exe"
  WriteRegDWORD HKLM "${APP_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${APP_KEY}" "NoRepair" 1
SectionEnd

; The working folders in the users' documents stay: they hold the plans.
Section "Uninstall"
  SetShellVarContext all
  Delete "$INSTDIR\homeplan.exe"
  Delete "$INSTDIR\dataconv.exe"
  Delete "$INSTDIR\demo\*.txt"
  RMDir "$INSTDIR\demo"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\homeplan\*.lnk"
  RMDir "$SMPROGRAMS\homeplan"
  DeleteRegKey HKLM "${APP_KEY}"
SectionEnd
