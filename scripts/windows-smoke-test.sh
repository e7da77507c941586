#!/bin/sh
# Tries the Windows programs under Wine against the Linux build:
#   scripts/windows-smoke-test.sh build/windows build
# - homeplan.exe --list and --due of the sample give the Linux build's output
#   (code page 932 turned into UTF-8 for the comparison);
# - homeplan.exe --pdf of the sample has the Linux PDF's words at the same
#   places within 2 points (pdftotext -bbox; the fonts differ);
# - dataconv.exe converts a V.0.0 file byte for byte as the Linux dataconv;
# - the installer installs silently, the installed homeplan.exe starts under
#   Xvfb, makes its working folder in the documents with the samples, and a
#   screenshot of its main window is kept (smoke/main-window.png).
# Artefacts go to <windows build>/smoke.
set -eu
win=$(cd "${1:?the Windows build folder}" && pwd)
linux=$(cd "${2:?the Linux build folder}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
out=$win/smoke
rm -rf "$out"
mkdir -p "$out/work" "$out/linux"
cp "$here"/demo/* "$out/work/"
cp "$here"/demo/* "$out/linux/"
export HOMEPLAN_WINEPREFIX="$win/wineprefix"
run() { "$here/scripts/wine-run.sh" "$@"; }
fail=0
check() { # name, then the command's status
  if [ "$2" -eq 0 ]; then echo "  ok    $1"; else echo "  FAIL  $1"; fail=1; fi
}
to_utf8() { iconv -f CP932 -t UTF-8 | tr -d '\r'; }

echo "Windows programs under Wine (artefacts in $out):"
(cd "$out/work" && run "$win/homeplan.exe" --list SamplePlan.txt) 2>&1 | to_utf8 > "$out/list-windows.txt" || true
(cd "$out/linux" && "$linux/homeplan" --list SamplePlan.txt) > "$out/list-linux.txt" 2>&1 || true
cmp -s "$out/list-windows.txt" "$out/list-linux.txt"; check "--list as on Linux" $?

(cd "$out/work" && run "$win/homeplan.exe" --due SamplePlan.txt --today 2026/01/15) 2>&1 | to_utf8 > "$out/due-windows.txt" || true
(cd "$out/linux" && "$linux/homeplan" --due SamplePlan.txt --today 2026/01/15) > "$out/due-linux.txt" 2>&1 || true
cmp -s "$out/due-windows.txt" "$out/due-linux.txt"; check "--due as on Linux" $?

(cd "$out/work" && run "$win/homeplan.exe" --pdf SamplePlan.txt 1 plan.pdf) > "$out/pdf-windows.log" 2>&1 || true
(cd "$out/linux" && "$linux/homeplan" --pdf SamplePlan.txt 1 plan.pdf) > "$out/pdf-linux.log" 2>&1 || true
python3 "$here/scripts/compare-pdf-words.py" "$out/linux/plan.pdf" "$out/work/plan.pdf" > "$out/pdf-compare.txt" 2>&1
check "--pdf: the Linux PDF's words at the same places (2 pt)" $?

python3 - "$out/old.txt" <<'PY'
import sys
rows = []
for n, name in enumerate(["\u5c71\u7530", "\u8868\u30bd"]):
    v = ["v%d" % i for i in range(421)]
    v[0] = name
    rows.append(",".join(v).encode("cp932") + b"\r\n")
open(sys.argv[1], "wb").write(b"".join(rows))
PY
mkdir -p "$out/conv-windows" "$out/conv-linux"
cp "$out/old.txt" "$out/conv-windows/"
cp "$out/old.txt" "$out/conv-linux/"
(cd "$out/conv-windows" && run "$win/dataconv.exe" old.txt) > "$out/dataconv-windows.log" 2>&1 || true
(cd "$out/conv-linux" && "$linux/dataconv" old.txt) > "$out/dataconv-linux.log" 2>&1 || true
diff -r "$out/conv-windows" "$out/conv-linux" > /dev/null 2>&1 && [ "$(ls "$out/conv-linux" | wc -l)" -gt 1 ]
check "dataconv.exe converts a V.0.0 file as on Linux" $?

if [ -f "$win/homeplan-setup.exe" ] && command -v Xvfb > /dev/null 2>&1; then
  export HOMEPLAN_WINEPREFIX="$out/installed-prefix"
  run "$win/homeplan-setup.exe" /S > "$out/install.log" 2>&1
  check "homeplan-setup.exe /S" $?
  Xvfb :57 -screen 0 1280x1024x24 > /dev/null 2>&1 &
  xvfb=$!
  sleep 2
  HOMEPLAN_WINE_DISPLAY=:57 run "C:\\Program Files\\homeplan\\homeplan.exe" > "$out/gui.log" 2>&1 &
  sleep 25
  DISPLAY=:57 xwininfo -root -tree > "$out/windows.txt" 2>&1 || true
  grep -q "居宅介護サービス計画書" "$out/windows.txt"; check "main window with its Japanese title" $?
  if command -v convert > /dev/null 2>&1; then
    DISPLAY=:57 convert x:root "$out/main-window.png" 2> /dev/null || true
  fi
  docs=$(find "$out/installed-prefix/drive_c/users" -path "*homeplan/SamplePlan.txt" 2> /dev/null | head -n 1)
  [ -n "$docs" ]; check "working folder in the documents, with the samples" $?
  "$here/scripts/wine-run.sh" wineboot -k > /dev/null 2>&1 || true
  kill "$xvfb" 2> /dev/null || true
  if [ -n "$docs" ]; then
    (cd "$(dirname "$docs")" && run "C:\\Program Files\\homeplan\\homeplan.exe" --pdf SamplePlan.txt 1 installed.pdf) > "$out/installed-pdf.log" 2>&1
    check "the installed program prints the sample to PDF" $?
  fi
else
  echo "  SKIPPED the installer and the window: no homeplan-setup.exe (make windows) or no Xvfb"
fi
exit $fail
