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
passed=0
failed=0
# check NAME COMMAND...: runs the command and counts it (set -e does not stop
# the script at a failed check: every check is tried and reported).
check() {
  name=$1
  shift
  if "$@"; then
    echo "  ok    $name"
    passed=$((passed + 1))
  else
    echo "  FAIL  $name"
    failed=$((failed + 1))
  fi
}
to_utf8() { iconv -f CP932 -t UTF-8 | tr -d '\r'; }
same() { cmp -s "$1" "$2" || { diff "$1" "$2" | head -n 20; false; }; }

echo "Windows programs under Wine (artefacts in $out):"
# Everything a command line prints reaches the console in code page 932.
(cd "$out/work" && run "$win/homeplan.exe" --help) 2>&1 | to_utf8 > "$out/help-windows.txt" || true
"$linux/homeplan" --help > "$out/help-linux.txt" 2>&1 || true
check "--help in code page 932, as on Linux" same "$out/help-windows.txt" "$out/help-linux.txt"

(cd "$out/work" && run "$win/homeplan.exe" --list SamplePlan.txt) 2>&1 | to_utf8 > "$out/list-windows.txt" || true
(cd "$out/linux" && "$linux/homeplan" --list SamplePlan.txt) > "$out/list-linux.txt" 2>&1 || true
check "--list as on Linux" same "$out/list-windows.txt" "$out/list-linux.txt"

(cd "$out/work" && run "$win/homeplan.exe" --due SamplePlan.txt --today 2026/01/15) 2>&1 | to_utf8 > "$out/due-windows.txt" || true
(cd "$out/linux" && "$linux/homeplan" --due SamplePlan.txt --today 2026/01/15) > "$out/due-linux.txt" 2>&1 || true
check "--due as on Linux" same "$out/due-windows.txt" "$out/due-linux.txt"

(cd "$out/work" && run "$win/homeplan.exe" --list Riyou.txt) 2>&1 | to_utf8 > "$out/refusal-windows.txt" || true
(cd "$out/linux" && "$linux/homeplan" --list Riyou.txt) > "$out/refusal-linux.txt" 2>&1 || true
check "an error message in code page 932, as on Linux" same "$out/refusal-windows.txt" "$out/refusal-linux.txt"

(cd "$out/work" && run "$win/homeplan.exe" --pdf SamplePlan.txt 1 plan.pdf) > "$out/pdf-windows.log" 2>&1 || true
(cd "$out/linux" && "$linux/homeplan" --pdf SamplePlan.txt 1 plan.pdf) > "$out/pdf-linux.log" 2>&1 || true
check "--pdf: the Linux PDF's words at the same places (2 pt)" \
  sh -c 'python3 "$1" "$2" "$3" > "$4" 2>&1' - "$here/scripts/compare-pdf-words.py" \
  "$out/linux/plan.pdf" "$out/work/plan.pdf" "$out/pdf-compare.txt"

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
for d in conv-windows conv-linux; do
  cp "$out/old.txt" "$out/$d/"
  cp "$out/old.txt" "$out/$d/旧データ.txt" # a name in Japanese, as users give them
done
(cd "$out/conv-windows" && run "$win/dataconv.exe" old.txt 旧データ.txt) 2>&1 | to_utf8 > "$out/dataconv-windows.log" || true
(cd "$out/conv-linux" && "$linux/dataconv" old.txt 旧データ.txt) > "$out/dataconv-linux.log" 2>&1 || true
converted() { diff -r "$out/conv-windows" "$out/conv-linux" > /dev/null 2>&1 && [ "$(ls "$out/conv-linux" | wc -l)" -eq 4 ]; }
check "dataconv.exe converts V.0.0 files as on Linux (one named in Japanese)" converted
# Once more: the outputs are there, and the refusal names them.
(cd "$out/conv-windows" && run "$win/dataconv.exe" 旧データ.txt) 2>&1 | to_utf8 >> "$out/dataconv-windows.log" || true
(cd "$out/conv-linux" && "$linux/dataconv" 旧データ.txt) >> "$out/dataconv-linux.log" 2>&1 || true
check "dataconv.exe's messages in code page 932, as on Linux" same "$out/dataconv-windows.log" "$out/dataconv-linux.log"

# Programs of the windows subsystem: no console window opens beside them.
check "homeplan.exe and dataconv.exe are windows programs (no console window)" \
  sh -c 'for f; do x86_64-w64-mingw32-objdump -p "$f" | grep -q "^Subsystem.*(Windows GUI)" || exit 1; done' - \
  "$win/homeplan.exe" "$win/dataconv.exe"

if [ -f "$win/homeplan-setup.exe" ] && command -v Xvfb > /dev/null 2>&1; then
  export HOMEPLAN_WINEPREFIX="$out/installed-prefix"
  # The user's documents in a folder named in Japanese, as on a Japanese
  # Windows: the working folder is made and used under that name.
  export HOMEPLAN_WINE_HOME="$out/ユーザー/ドキュメント"
  check "homeplan-setup.exe /S" sh -c '"$1" "$2" /S > "$3" 2>&1' - "$here/scripts/wine-run.sh" \
    "$win/homeplan-setup.exe" "$out/install.log"
  installed="C:\\Program Files\\homeplan\\homeplan.exe"
  check "the programs under Program Files" test -f "$out/installed-prefix/drive_c/Program Files/homeplan/homeplan.exe" \
    -a -f "$out/installed-prefix/drive_c/Program Files/homeplan/dataconv.exe"
  menu="$out/installed-prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/homeplan"
  check "the start menu's entries" test -f "$menu/居宅サービス計画書.lnk" -a -f "$menu/旧形式データの変換.lnk" \
    -a -f "$menu/アンインストール.lnk"
  # A display of its own; Wine's desktop window draws the title bars (there
  # is no window manager under Xvfb).
  display=:57
  while [ -e "/tmp/.X${display#:}-lock" ]; do display=":$((${display#:} + 1))"; done
  Xvfb "$display" -screen 0 1280x1024x24 > /dev/null 2>&1 &
  xvfb=$!
  sleep 2
  (cd "$out" && HOMEPLAN_WINE_DISPLAY=$display run explorer /desktop=homeplan,1200x900 "$installed") > "$out/gui.log" 2>&1 &
  shown=""
  for _ in $(seq 1 60); do
    sleep 1
    DISPLAY=$display xwininfo -root -tree > "$out/windows.txt" 2>&1 || true
    if grep -q "居宅介護サービス計画書メイン" "$out/windows.txt"; then shown=yes; break; fi
  done
  check "main window with its Japanese title" test -n "$shown"
  sleep 3
  if command -v import > /dev/null 2>&1; then
    DISPLAY=$display import -window root "$out/main-window.png" 2> /dev/null || true
  fi
  # The working folder: Documents\homeplan (the prefix's Documents is the
  # home given to wine-run.sh), with the samples copied in on the first start.
  docs="$HOMEPLAN_WINE_HOME/homeplan"
  check "working folder in the documents, with the samples" test -f "$docs/SamplePlan.txt" -a -f "$docs/Riyou.txt"
  "$here/scripts/wine-run.sh" wineboot -k > /dev/null 2>&1 || true
  kill "$xvfb" 2> /dev/null || true
  if [ -f "$docs/SamplePlan.txt" ]; then
    (cd "$docs" && run "$installed" --pdf SamplePlan.txt 1 installed.pdf) > "$out/installed-pdf.log" 2>&1 || true
    check "the installed program prints the sample from its working folder to PDF" \
      sh -c 'python3 "$1" "$2" "$3" > "$4" 2>&1' - "$here/scripts/compare-pdf-words.py" \
      "$out/linux/plan.pdf" "$docs/installed.pdf" "$out/installed-pdf-compare.txt"
  fi
  check "the uninstaller removes the programs and keeps the working folder" sh -c \
    '"$1" "C:\\Program Files\\homeplan\\uninstall.exe" /S > "$2" 2>&1; sleep 3;
     [ ! -e "$3/homeplan.exe" ] && [ -f "$4/SamplePlan.txt" ]' - "$here/scripts/wine-run.sh" \
    "$out/uninstall.log" "$out/installed-prefix/drive_c/Program Files/homeplan" "$docs"
else
  echo "  SKIPPED the installer and the window: no homeplan-setup.exe (make windows) or no Xvfb"
fi
echo "windows smoke test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
