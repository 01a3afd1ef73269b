#!/usr/bin/env python3
"""The display going away under a window run: one row per screen the game is on.

For each row a virtual X server (Xvfb) of its own starts, the game opens its window
there with its own data folder and is driven to the row's screen by a recording
(or by its built-in player); then the X server is killed, as when a session ends.
Each row must see:
  - the game end within 1 s of the X server (and with a non-zero status),
  - no sanitizer report, no "double free" or other abort,
  - at most one line about the display on stderr,
  - the store readable as the next start reads it (tests/reliability/store_check),
  - a game that was in progress (in a game, on the pause panel) offered to continue.

With --signal NAME the X server stays and the game is sent SIGINT, SIGTERM or SIGHUP
instead, on the same screens: it must then end within 1 s with status 0, as when its
window is closed, the game in progress saved the same way.

With --close-window the X server stays and another client destroys the game's window
(xdotool windowclose; the server has no window manager to ask): the same as a signal,
and every line the game writes starts with "cubetumble:".

Options:
  --build-dir DIR   build with cubetumble and tests/reliability/store_check
                    (default build/release); a sanitizer build is checked the same way
  --rows NAMES      only these rows (comma-separated)
  --signal NAME     INT, TERM or HUP: send it instead of killing the X server
  --close-window    destroy the game's window instead of killing the X server
Prints one line a row and a summary; exits 1 when a row failed, 2 on bad arguments.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]

# Play, then the classic mode, then past the first game's help (frames of a 60 Hz run).
INTO_A_GAME = [
    "29 touch_began 0 375 720.360046 0", "29 touch_ended 0 375 720.360046 0",
    "59 touch_began 0 375 790.200012 0", "59 touch_ended 0 375 790.200012 0",
    "89 touch_began 0 140 667 0", "89 touch_ended 0 140 667 0",
]
KEY_P = 139


# Taps on the drop button (under the board, on the right): a key would also press the
# focused button of a panel once the game is over, and start a new game.
def drops(first, last, every):
    lines = []
    for frame in range(first, last, every):
        lines += [f"{frame} touch_began 0 660 106.720001 0", f"{frame + 1} touch_ended 0 660 106.720001 0"]
    return lines


# name, recording (None: no input; "autoplay": the built-in player), seconds on the
# screen before the display goes, whether a game is then in progress.
ROWS = [
    ("menu", None, 2.0, False),
    ("game", "autoplay", 3.0, True),
    ("pause", INTO_A_GAME + drops(100, 140, 8) + [f"150 key_down 0 0 0 {KEY_P}", f"152 key_up 0 0 0 {KEY_P}"], 4.0,
     True),
    ("game-over", INTO_A_GAME + drops(120, 560, 5), 12.0, False),
    ("help", ["29 touch_began 0 300 174 0", "29 touch_ended 0 300 174 0"], 2.5, False),
]

REPORT_MARKS = ("AddressSanitizer", "LeakSanitizer", "runtime error:", "double free",
                "corrupted", "Aborted", "free():", "malloc():")


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "1280x1024x24", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    return server, ":" + number.decode().strip()


def store_state(checker, data):
    result = subprocess.run([str(checker), str(data)], capture_output=True, text=True)
    lines = result.stdout.splitlines()
    return result.returncode, lines


def close_window(display, game):
    """Destroys the game's window from another client, as a session tool would."""
    env = dict(os.environ, DISPLAY=display)
    found = subprocess.run(["xdotool", "search", "--classname", "org.cubetumble.cubetumble"],
                           env=env, capture_output=True, text=True)
    windows = found.stdout.split()
    if not windows:
        return f"no window of the game to close (status {game.poll()})"
    subprocess.run(["xdotool", "windowclose", windows[0]], env=env, check=True)
    return None


def run_row(build, checker, row, scratch, end_signal=None, close=False):
    name, recording, seconds, in_progress = row
    data = scratch / name / "data"
    data.mkdir(parents=True)
    command = [str(build / "cubetumble"), "--data-dir", str(data), "--seed", "5"]
    if recording == "autoplay":
        command += ["--autoplay"]
    elif recording:
        replay = scratch / name / "screen.replay"
        replay.write_text("cubetumble-replay 1\nseed 5\nmode 0\n" + "\n".join(recording) + "\n")
        command += ["--replay", str(replay)]
    server, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=1",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    errors = scratch / name / "stderr.txt"
    output = scratch / name / "stdout.txt"
    with open(errors, "w") as err, open(output, "w") as out:
        game = subprocess.Popen(command, env=env, stdout=out, stderr=err)
        time.sleep(seconds)
        problems = []
        if game.poll() is not None:
            problems.append(f"ended before the display went (status {game.returncode})")
        if end_signal:
            game.send_signal(end_signal)
        elif close:
            fault = close_window(display, game)
            if fault:
                problems.append(fault)
        else:
            server.kill()
            server.wait()
        gone = time.monotonic()
        try:
            status = game.wait(timeout=10)
            took = time.monotonic() - gone
        except subprocess.TimeoutExpired:
            game.kill()
            status = game.wait()
            took = None
    if end_signal or close:
        server.kill()
        server.wait()
    text = errors.read_text(errors="replace")
    if close:
        written = output.read_text(errors="replace").splitlines() + text.splitlines()
        strays = [line for line in written if not line.startswith("cubetumble:")]
        if strays:
            problems.append(f"{len(strays)} lines without the 'cubetumble:' prefix")
    if took is None:
        problems.append("still running 10 s after the display went")
    elif took > 1.0:
        problems.append(f"ended {took:.2f} s after the display went")
    if (end_signal or close) and status != 0:
        problems.append(f"exit status {status}, not 0")
    if not (end_signal or close) and status == 0:
        problems.append("exit status 0")
    marks = [mark for mark in REPORT_MARKS if mark in text]
    if marks or status < 0:
        problems.append(f"aborted or reported ({', '.join(marks) or f'signal {-status}'})")
    display_lines = [line for line in text.splitlines()
                     if "display" in line.lower() or "X connection" in line or "XIO" in line]
    if len(display_lines) > 1:
        problems.append(f"{len(display_lines)} lines about the display")
    code, lines = store_state(checker, data)
    if code != 0:
        problems.append("store unreadable: " + " ".join(lines))
    offered = "cells yes" in lines
    if in_progress and not offered:
        problems.append("the game in progress is not offered")
    if not in_progress and offered:
        problems.append("a game is offered though none was in progress")
    took_text = f"{took:.2f} s" if took is not None else "> 10 s"
    said = text.splitlines() if close else display_lines
    first = said[0] if said else "(no line)"
    verdict = "ok" if not problems else "FAILED: " + "; ".join(problems)
    print(f"{name:10} ended in {took_text}, status {status}, offered {'yes' if offered else 'no'}"
          f", said: {first.strip()[:90]} -> {verdict}", flush=True)
    if problems:
        print("    stderr: " + text.strip().replace("\n", "\n    ")[:2000])
    return not problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build/release")
    parser.add_argument("--rows", default="")
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--signal", choices=["INT", "TERM", "HUP"])
    group.add_argument("--close-window", action="store_true")
    args = parser.parse_args()
    end_signal = getattr(signal, "SIG" + args.signal) if args.signal else None
    build = Path(args.build_dir)
    if not build.is_absolute():
        build = REPO / build
    checker = build / "tests" / "reliability" / "store_check"
    for needed in (build / "cubetumble", checker):
        if not needed.exists():
            print(f"kill-display: {needed} is missing (build it first)", file=sys.stderr)
            return 2
    for tool in ["Xvfb"] + (["xdotool"] if args.close_window else []):
        if not shutil.which(tool):
            print(f"kill-display: {tool} is not installed", file=sys.stderr)
            return 2
    wanted = [r for r in args.rows.split(",") if r]
    rows = [row for row in ROWS if not wanted or row[0] in wanted]
    what = (f"SIG{args.signal} sent" if args.signal else
            "window closed from outside" if args.close_window else "X server killed")
    print(f"kill-display: {build / 'cubetumble'}, {what} on {len(rows)} screens")
    failed = []
    with tempfile.TemporaryDirectory(prefix="kill-display-") as scratch:
        for row in rows:
            if not run_row(build, checker, row, Path(scratch), end_signal, args.close_window):
                failed.append(row[0])
    print(f"rows: {len(rows)}  failed: {len(failed)}" + (f" ({', '.join(failed)})" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    sys.exit(main())
