# Sourced by the measuring scripts, which need a display: $DISPLAY when set, else an Xvfb of their
# own on :$MERVAK_BENCH_DISPLAY (99), whose pid is left in xvfb_pid for the caller's cleanup.
xvfb_pid=""
if [[ -z "${DISPLAY:-}" ]]; then
  export DISPLAY=":${MERVAK_BENCH_DISPLAY:-99}"
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
fi
