#!/usr/bin/env python3
"""Kill test of the game: the process killed at any moment keeps the last saved state.

One data folder, and over and over: start the game offscreen with its careless
built-in player, which pauses (and so saves) every 3 game seconds, and kill it with
SIGKILL at a random moment. After each kill the store must be complete and readable
(no .broken-* file beside it, the CRC checks: tests/reliability/store_check), the
last save the game acknowledged must be there or followed by a later one, and the
next start must offer to continue exactly when the store holds an interrupted game.

It runs with --fast: frames back to back keep the process busy, so a kill lands in
whatever it is doing (a flush too) rather than in the sleep between paced frames,
and the 3 game seconds between pauses take about a second of wall time, so most runs
save a few times before they are killed.

"Acknowledged": the player logs (with --verbose, on stderr) "saved pause <state>"
and "saved game over <state>" one frame after the save, once the store has flushed.
A store that holds neither that state nor one the game can only have reached from
it (the same game further on, a new game, or the game over) counts as lost.
The offer is read from the player's "play: continue offered" / "play: no continue
offered" line, when the run got as far as tapping play before it was killed.

Options:
  --build-dir DIR   build with cubetumble and tests/reliability/store_check
                    (default build/release)
  --short           30 kills (for CI); the default is 300
  --kills N         that many kills
  --seed N          seed of the kill moments and game seeds (default: from the clock;
                    printed, so a run can be repeated)
  --max-delay S     kill within S seconds of the start (default 3)
  --pause-every S   the player pauses every S game seconds (default 3)

Figures at the end, e.g.:
  kills: 300  torn: 0  lost: 0  offer mismatches: 0
Exits 1 when any of torn, lost, offer mismatches, early exits or sanitizer reports
is not 0; 2 on bad arguments or a missing build.
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

STORE = "cubetumble.store"
REPO = Path(__file__).resolve().parents[2]


def find_build(path):
    build = Path(path)
    if not build.is_absolute() and not build.exists():
        build = REPO / build
    return build


def parse_state(text):
    """'cells=3 mode=0 ... best=1,2,3,4' -> dict of ints (best as a tuple)."""
    state = {}
    for field in text.split():
        key, _, value = field.partition("=")
        if key == "best":
            state[key] = tuple(int(v) for v in value.split(","))
        elif key == "board":
            state[key] = value
        else:
            state[key] = int(value)
    return state


def follows(before, after):
    """Whether store state `after` equals `before` or can only have been saved after it."""
    if after == before:
        return True
    best_kept = all(a >= b for a, b in zip(after["best"], before["best"]))
    if after["cells"] > 0:
        if after["best"] != before["best"]:
            return False  # only a game over moves the best scores, and it leaves no cells
        if before["cells"] == 0:
            return True  # a new game, paused
        return (after["mode"] == before["mode"] and after["score"] >= before["score"]
                and after["rows"] >= before["rows"] and after["pieces"] >= before["pieces"])
    # No cells: the game ended (its score is now a best) or no game was under way.
    if before["cells"] == 0:
        return best_kept
    return best_kept and after["best"][before["mode"]] >= before["score"]


def check_store(checker, data):
    """(ok, reason, state dict or None) as the next start reads the store."""
    result = subprocess.run([str(checker), str(data)], capture_output=True, text=True)
    lines = result.stdout.splitlines()
    if result.returncode != 0 or not lines:
        return False, (lines[0] if lines else result.stderr.strip()), None
    state = None
    for line in lines:
        if line.startswith("state "):
            state = parse_state(line[len("state "):])
    return True, lines[0], state


def read_reports(path):
    """The player's complete lines from stderr, and whether a sanitizer spoke."""
    text = path.read_bytes().decode("utf-8", "replace")
    complete = text[: text.rfind("\n") + 1] if "\n" in text else ""
    reports = []
    for line in complete.splitlines():
        if line.startswith("D/autoplay: "):
            reports.append(line[len("D/autoplay: "):])
    sanitizer = "ERROR: AddressSanitizer" in text or "runtime error:" in text or \
        "ERROR: LeakSanitizer" in text
    return reports, sanitizer


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build-dir", default="build/release")
    parser.add_argument("--short", action="store_true")
    parser.add_argument("--kills", type=int)
    parser.add_argument("--seed", type=int)
    parser.add_argument("--max-delay", type=float, default=3.0)
    parser.add_argument("--pause-every", default="3")
    args = parser.parse_args()
    kills = args.kills if args.kills is not None else (30 if args.short else 300)
    seed = args.seed if args.seed is not None else int(time.time() * 1000) % 2**32
    build = find_build(args.build_dir)
    game = build / "cubetumble"
    checker = build / "tests" / "reliability" / "store_check"
    for needed in (game, checker):
        if not os.access(needed, os.X_OK):
            print(f"kill-game: {needed} is missing; build it (scripts/build.sh release)",
                  file=sys.stderr)
            return 2
    print(f"kill-game: {kills} kills, seed {seed}, build {build}")
    print(f"kill-game: each run: cubetumble --offscreen --fast --autoplay --autoplay-style careless"
          f" --autoplay-pause-every {args.pause_every} --seed <drawn> --verbose --data-dir <one>")

    rng = random.Random(seed)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.pop("CUBETUMBLE_DATA_DIR", None)
    scratch = Path(tempfile.mkdtemp(prefix="kill-game-"))
    data = scratch / "data"
    errors = scratch / "stderr.txt"
    figures = dict(torn=0, lost=0, mismatches=0, offers=0, acks=0, refused=0, midflush=0,
                   early=0, sanitizer=0)
    problems = []
    previous = None  # the store as the last check found it; None: no store yet
    process = None
    started = time.monotonic()
    try:
        for kill in range(1, kills + 1):
            game_seed = rng.randrange(2**32)
            delay = rng.uniform(0, args.max_delay)
            command = [str(game), "--offscreen", "--fast", "--autoplay",
                       "--autoplay-style", "careless", "--autoplay-pause-every", args.pause_every,
                       "--seed", str(game_seed), "--verbose", "--data-dir", str(data)]
            with open(errors, "wb") as err:
                process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=err,
                                           env=env)
                try:
                    status = process.wait(timeout=delay)
                    figures["early"] += 1
                    problems.append(f"kill {kill}: the game exited by itself ({status})")
                except subprocess.TimeoutExpired:
                    process.send_signal(signal.SIGKILL)
                    process.wait()
            process = None
            where = f"kill {kill} (game seed {game_seed}, {delay:.3f} s)"

            reports, sanitizer = read_reports(errors)
            if sanitizer:
                figures["sanitizer"] += 1
                problems.append(f"{where}: sanitizer report:\n{errors.read_text()[-2000:]}")
            if (data / (STORE + ".tmp")).exists():
                figures["midflush"] += 1
            broken = sorted(p.name for p in data.glob(STORE + ".broken-*")) if data.exists() \
                else []
            ok, reason, state = check_store(checker, data)
            if broken or not ok:
                figures["torn"] += 1
                problems.append(f"{where}: store torn or unreadable: {reason} {broken}")
                for name in broken:  # keep counting from a clean folder
                    (data / name).unlink()

            offer = next((r for r in reports if r.startswith("play: ")), None)
            if offer is not None:
                figures["offers"] += 1
                offered = offer == "play: continue offered"
                held = previous is not None and previous["cells"] > 0
                if offered != held:
                    figures["mismatches"] += 1
                    problems.append(f"{where}: '{offer}' but the store held "
                                    f"{'cells' if held else 'no cells'}")

            acks = [parse_state(r.split(" ", 2)[2] if r.startswith("saved pause")
                                else r.split(" ", 3)[3])
                    for r in reports if r.startswith("saved ")]
            figures["acks"] += len(acks)
            figures["refused"] += sum(1 for r in reports if r.endswith("not saved"))
            baseline = acks[-1] if acks else previous
            if state is not None and baseline is not None and not follows(baseline, state):
                figures["lost"] += 1
                problems.append(f"{where}: acknowledged {baseline}\n  but the store holds {state}")
            if state is not None:
                previous = state
            if len(problems) > 20:
                break
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    for problem in problems:
        print(problem)
    wall = time.monotonic() - started
    print(f"kills: {kill}  torn: {figures['torn']}  lost: {figures['lost']}  "
          f"offer mismatches: {figures['mismatches']}")
    print(f"offers checked: {figures['offers']}  acknowledged saves: {figures['acks']}  "
          f"saves refused: {figures['refused']}  kills that left a .tmp: {figures['midflush']}")
    print(f"early exits: {figures['early']}  sanitizer reports: {figures['sanitizer']}  "
          f"seed: {seed}  wall: {wall:.0f} s")
    failed = figures["torn"] + figures["lost"] + figures["mismatches"] + figures["early"] + \
        figures["sanitizer"] + figures["refused"]
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
