# Sourced by the window checks: starts a virtual display and points DISPLAY at it.
# The caller has a scratch folder in $tmp, a skip function (Xvfb missing or broken is
# not a failure of the game) and kills $xvfb_pid when it ends.
# Usage: start_xvfb WIDTHxHEIGHT
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $tmp/display ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || skip "Xvfb could not start: $(tail -n 1 "$tmp/xvfb.log")"
        sleep 0.1
    done
    [[ -s $tmp/display ]] || skip "Xvfb did not report a display within 10 s"
    export DISPLAY=:$(tr -d '\n' <"$tmp/display")
}
