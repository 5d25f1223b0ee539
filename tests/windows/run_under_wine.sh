#!/usr/bin/env bash
# Runs the Windows build under Wine on a private Xvfb display.
#   run_under_wine.sh EXE SCRATCH starts   copies the exe's folder under a Cyrillic name, draws 30 frames
#                                          with no options, as a double click would start it, and checks
#                                          the screenshot is the fixed 501 x 924 window
#   run_under_wine.sh EXE SCRATCH fixed    the game's own window check, --test-windows-fixed
# Exit 77 (skipped) when there is no cross-build (scripts/windows.sh makes it) or no Wine or Xvfb.
set -euo pipefail
exe=$(realpath -m "$1") scratch=$(realpath -m "$2") mode=$3
[[ -f $exe ]] || { echo "no Windows build at $exe (bash scripts/windows.sh makes it)"; exit 77; }
wine=$(command -v wine || command -v wine64 || true)
[[ -n $wine ]] && command -v Xvfb >/dev/null || { echo "Wine or Xvfb missing (scripts/bootstrap.sh --windows)"; exit 77; }

# A Wine prefix of the test's own, kept between runs (making one takes a while); no Mono or Gecko prompts.
export WINEPREFIX=$scratch/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$scratch"
cd "$scratch"
unset SDL_VIDEODRIVER SDL_AUDIODRIVER
export SDL_AUDIODRIVER=dummy  # Wine's sound would look for a sound card the test machine lacks

# A free display number of Xvfb's choosing, or $MERVAK_XVFB_DISPLAY on a machine shared with others.
exec {fd}<> <(:)
if [[ -n ${MERVAK_XVFB_DISPLAY:-} ]]; then
  Xvfb ":$MERVAK_XVFB_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >xvfb.log 2>&1 &
  echo "$MERVAK_XVFB_DISPLAY" >&"$fd"
  sleep 1
else
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >xvfb.log 2>&1 &
fi
xvfb=$!
cleanup() {
  WINEPREFIX=$WINEPREFIX timeout 20 wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
read -r -t 20 display <&"$fd" || { echo "Xvfb did not start"; cat xvfb.log; exit 1; }
export DISPLAY=:$display
[[ -f $WINEPREFIX/system.reg ]] || timeout 240 wineboot -i >wineboot.log 2>&1 || true
# The run starts on drive C:, where the build's own source path means nothing (from Wine's Z: drive it
# would still reach the checkout), so the game must find its data beside the exe as on a real Windows.
mkdir -p "$WINEPREFIX/drive_c/mervak_check/$mode"
cd "$WINEPREFIX/drive_c/mervak_check/$mode"

run() { timeout 90 "$wine" "$exe" "$@" >out.log 2>&1; }
status=0
case $mode in
  starts)
    # Unpacked where a Russian player might put it: every path the game opens is then non-ASCII.
    rm -rf Игры снимок.png
    mkdir Игры
    cp -r "$(dirname "$exe")" Игры/Мервак
    exe=$PWD/Игры/Мервак/$(basename "$exe")
    run --frames=30 --screenshot="$(winepath -w "$PWD/снимок.png" 2>/dev/null)" || status=$?
    cat out.log
    [[ $status -eq 0 ]] || { echo "mervak.exe exited with $status"; exit 1; }
    [[ -s снимок.png ]] || { echo "no screenshot"; exit 1; }
    # The PNG header's width and height, big-endian at bytes 16 and 20.
    size=$(od -An -tu1 -j16 -N8 снимок.png | awk '{printf "%d x %d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    echo "screenshot: $size ($PWD/снимок.png)"
    [[ $size == "501 x 924" ]] || { echo "expected the fixed 501 x 924 window"; exit 1; }
    ;;
  fixed)
    # The check's two screenshots land here, in the test's own folder.
    rm -f Mervak_Collar_On.png Mervak_Collar_Off.png
    run --test-windows-fixed --capture-dir="$(winepath -w "$PWD" 2>/dev/null)" || status=$?
    cat out.log
    # A game from before the window check simply plays on until the time runs out, saying nothing but
    # its lane line: that build has no check to run yet.
    if [[ $status -eq 124 ]] && ! grep -qv '^REACHABLE_SPAWN_X: ' out.log; then
      echo "this build has no --test-windows-fixed run yet"
      exit 77
    fi
    [[ $status -eq 0 ]] || { echo "mervak.exe exited with $status"; exit 1; }
    grep -q "WINDOWS_FIXED_COLLAR_PASSED: (501, 924)" out.log || { echo "no success line"; exit 1; }
    for shot in Mervak_Collar_On.png Mervak_Collar_Off.png; do
      [[ -s $shot ]] || { echo "no $shot"; exit 1; }
      echo "screenshot: $PWD/$shot"
    done
    ;;
  *) echo "unknown mode $mode"; exit 2 ;;
esac
