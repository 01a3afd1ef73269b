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

With --at-game-over every kill is aimed at the save of a game over instead: a run of
the same seed from a copy of the folder, under strace, finds the renames of the store
that its first game over makes, and the real run is killed (strace injects SIGKILL)
on entering one of them or the rename that follows them, chosen at random: before,
inside or just after the game-over save. An ended game must never be left on offer:
a store that still holds cells although a game over moved the best scores counts as
an ended game on offer, and the next start's offer to continue it is counted too.

Options:
  --at-game-over    aim the kills at game overs (needs strace)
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
  ended games on offer: 0  continue offers for an ended game: 0
Exits 1 when any of torn, lost, offer mismatches, ended games on offer, early exits
or sanitizer reports is not 0; 2 on bad arguments or a missing build.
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
# The built-in player's reports on stderr, behind the prefix of every line the game writes.
PREFIX = "cubetumble: "
REPORT = "D/autoplay: "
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


def ended_on_offer(before, after):
    """A game over moved the best scores since the save `before`, yet the store still holds
    a game to continue: a game-over save cut in two."""
    return before is not None and after is not None and after["cells"] > 0 and \
        after["best"] != before["best"]


RENAME = "rename"  # the call the store's flush makes to put its new file in place


def game_over_renames(command, env, trace):
    """Which renames of the main thread (counted from 1) the first game over of a run
    makes, and how many renames came before it: the renames since the player's last
    report before its "saved game over" line."""
    subprocess.run(["strace", "-f", "-qq", "-s", "200", "-o", str(trace),
                    "-e", f"trace={RENAME},write", "-e", "signal=none"]
                   + command + ["--games", "1"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, env=env, timeout=120)
    main_pid, renames, since_report = None, 0, []
    for line in trace.read_text(errors="replace").splitlines():
        pid, _, call = line.partition(" ")
        call = call.lstrip()
        main_pid = main_pid or pid
        if pid != main_pid:
            continue
        if call.startswith(RENAME + "("):
            renames += 1
            since_report.append(renames)
        elif call.startswith('write(2, "' + PREFIX + REPORT):
            if "saved game over" in call:
                return since_report, renames
            since_report = []
    return [], renames


def aimed_run(command, env, errors, data, scratch, rng):
    """Runs the game once, killed at a rename chosen around its first game over.
    Returns where it aimed (before, inside or after the save) and a note, or None when
    no write of the store was seen for its first game over (a save with nothing new to
    write is no write)."""
    calibration = scratch / "calibration"
    shutil.rmtree(calibration, ignore_errors=True)
    if data.exists():
        shutil.copytree(data, calibration)
    at = command.index("--data-dir") + 1
    dry = command[:at] + [str(calibration)] + command[at + 1:]
    targets, _ = game_over_renames(dry, env, scratch / "calibration.trace")
    if not targets:
        return None
    target = rng.choice(targets + [targets[-1] + 1])
    with open(errors, "wb") as err:
        subprocess.run(["strace", "-f", "-qq", "-o", "/dev/null", "-e", f"trace={RENAME}",
                        "-e", f"inject={RENAME}:signal=SIGKILL:when={target}"] + command,
                       stdout=subprocess.DEVNULL, stderr=err, env=env, timeout=120)
    place = ("inside" if target != targets[0] else "before") if target in targets else "after"
    return place, f"rename {target}, {place} the game-over save of {len(targets)} rename(s)"


def random_kill_run(command, env, errors, delay):
    """Runs the game and kills it after delay seconds; its exit status if it ended first."""
    with open(errors, "wb") as err:
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=err, env=env)
        try:
            return process.wait(timeout=delay)
        except subprocess.TimeoutExpired:
            process.send_signal(signal.SIGKILL)
            process.wait()
            return None
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()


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
        if line.startswith(PREFIX + REPORT):
            reports.append(line[len(PREFIX + REPORT):])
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
    parser.add_argument("--at-game-over", action="store_true")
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
    if args.at_game_over and not shutil.which("strace"):
        print("kill-game: --at-game-over needs strace (apt-get install strace)", file=sys.stderr)
        return 2
    print(f"kill-game: {kills} kills{' aimed at game overs' if args.at_game_over else ''}, "
          f"seed {seed}, build {build}")
    print(f"kill-game: each run: cubetumble --offscreen --fast --autoplay --autoplay-style careless"
          f" --autoplay-pause-every {args.pause_every} --seed <drawn> --verbose --data-dir <one>")

    rng = random.Random(seed)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.pop("CUBETUMBLE_DATA_DIR", None)
    scratch = Path(tempfile.mkdtemp(prefix="kill-game-"))
    data = scratch / "data"
    errors = scratch / "stderr.txt"
    figures = dict(torn=0, lost=0, mismatches=0, offers=0, acks=0, refused=0, midflush=0,
                   early=0, sanitizer=0, ended=0, ended_offers=0, missed=0, kills=0)
    problems = []
    previous = None  # the store as the last check found it; None: no store yet
    previous_ended = False  # that store holds an ended game on offer
    aims = {}  # aimed kills by where they landed
    started = time.monotonic()
    base = [str(game), "--offscreen", "--fast", "--autoplay", "--autoplay-style", "careless",
            "--autoplay-pause-every", args.pause_every, "--verbose", "--data-dir", str(data)]
    try:
        if args.at_game_over:
            # The first run and the first game's help are behind the aimed runs.
            subprocess.run(base + ["--seed", "1", "--games", "1"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, env=env, timeout=120)
            previous = check_store(checker, data)[2]
        for kill in range(1, kills + 1):
            game_seed = rng.randrange(2**32)
            delay = rng.uniform(0, args.max_delay)
            command = base + ["--seed", str(game_seed)]
            if args.at_game_over:
                aimed = aimed_run(command, env, errors, data, scratch, rng)
                if aimed is None:
                    figures["missed"] += 1
                    continue
                place, aim = aimed
                aims[place] = aims.get(place, 0) + 1
            else:
                aim = f"{delay:.3f} s"
                status = random_kill_run(command, env, errors, delay)
                if status is not None:
                    figures["early"] += 1
                    problems.append(f"kill {kill}: the game exited by itself ({status})")
            where = f"kill {kill} (game seed {game_seed}, {aim})"
            figures["kills"] += 1

            reports, sanitizer = read_reports(errors)
            if sanitizer:
                figures["sanitizer"] += 1
                problems.append(f"{where}: sanitizer report:\n{errors.read_text()[-2000:]}")
            if any(data.glob(STORE + ".tmp-*")):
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
                if offered and previous_ended:
                    figures["ended_offers"] += 1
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
            previous_ended = ended_on_offer(baseline, state)
            if previous_ended:
                figures["ended"] += 1
                problems.append(f"{where}: the game ended ({baseline['best']} -> "
                                f"{state['best']}) but its {state['cells']} cells stay on offer")
            if state is not None:
                previous = state
            if len(problems) > 20:
                break
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    for problem in problems:
        print(problem)
    wall = time.monotonic() - started
    print(f"kills: {figures['kills']}  torn: {figures['torn']}  lost: {figures['lost']}  "
          f"offer mismatches: {figures['mismatches']}")
    print(f"offers checked: {figures['offers']}  acknowledged saves: {figures['acks']}  "
          f"saves refused: {figures['refused']}  kills that left a .tmp: {figures['midflush']}")
    print(f"ended games on offer: {figures['ended']}  "
          f"continue offers for an ended game: {figures['ended_offers']}")
    if args.at_game_over:
        print(f"aimed: {aims.get('before', 0)} before, {aims.get('inside', 0)} inside, "
              f"{aims.get('after', 0)} just after the game-over save; runs skipped (no write "
              f"of the store seen for their first game over): {figures['missed']}")
    print(f"early exits: {figures['early']}  sanitizer reports: {figures['sanitizer']}  "
          f"seed: {seed}  wall: {wall:.0f} s")
    failed = figures["torn"] + figures["lost"] + figures["mismatches"] + figures["early"] + \
        figures["sanitizer"] + figures["refused"] + figures["ended"]
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
