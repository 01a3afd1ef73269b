#!/usr/bin/env python3
"""Two runs of the game started together on one data folder, over and over.

Each double run gets a fresh folder and starts two offscreen runs of the careless
built-in player at once (three games each, different seeds). Half of the double runs
start the second with --wait (it waits for the first and then saves as usual), the
other half without (it says so and plays without saving). Afterwards:
  failed saves    lines of a saving run saying a save failed
  lowered         a best score the store holds below one a saving run acknowledged
                  ("saved game over ... best=...")
  store           the store must read back whole (tests/reliability/store_check)
A build without --wait runs both plainly (the "before" of this table).

Options:
  --build-dir DIR   build with cubetumble and tests/reliability/store_check
                    (default build/release)
  --runs N          double runs (default 20)
Prints the figures; exits 1 when any is not 0, 2 on bad arguments.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
FAILED_SAVE = re.compile(r"cannot save|rename onto|not saved")
ACKNOWLEDGED = re.compile(r"saved game over .*best=([\d,]+)")


def bests(text):
    return [tuple(int(v) for v in m.group(1).split(",")) for m in ACKNOWLEDGED.finditer(text)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build/release")
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    build = Path(args.build_dir)
    if not build.is_absolute():
        build = REPO / build
    game, checker = build / "cubetumble", build / "tests" / "reliability" / "store_check"
    if not game.exists() or not checker.exists():
        print(f"two-runs: {game} or {checker} is missing (build it first)", file=sys.stderr)
        return 2
    has_wait = "--wait" in subprocess.run([str(game), "--help"], capture_output=True,
                                          text=True).stdout
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.pop("CUBETUMBLE_DATA_DIR", None)
    figures = {"failed saves": 0, "lowered": 0, "unreadable stores": 0, "early exits": 0}
    print(f"two-runs: {game}, {args.runs} double runs"
          f"{' (half with --wait)' if has_wait else ' (no --wait in this build)'}")
    with tempfile.TemporaryDirectory(prefix="two-runs-") as scratch:
        for run in range(args.runs):
            data = Path(scratch) / f"run{run}"
            common = ["--offscreen", "--fast", "--autoplay", "--autoplay-style", "careless",
                      "--games", "3", "--verbose", "--data-dir", str(data)]
            second_extra = ["--wait"] if has_wait and run % 2 else []
            first = subprocess.Popen([str(game), "--seed", str(2 * run + 1)] + common, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     text=True)
            second = subprocess.Popen([str(game), "--seed", str(2 * run + 2)] + common +
                                      second_extra, env=env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.PIPE, text=True)
            outputs = [first.communicate()[1], second.communicate()[1]]
            if first.returncode != 0 or second.returncode != 0:
                figures["early exits"] += 1
            acknowledged = []
            for text in outputs:
                # A run told to play without saving reports its saves as not made.
                if "without saving" in text:
                    continue
                figures["failed saves"] += len(FAILED_SAVE.findall(text))
                acknowledged += bests(text)
            check = subprocess.run([str(checker), str(data)], capture_output=True, text=True)
            if check.returncode != 0:
                figures["unreadable stores"] += 1
                continue
            state = re.search(r"best=([\d,]+)", check.stdout)
            stored = tuple(int(v) for v in state.group(1).split(",")) if state else (0,) * 4
            for best in acknowledged:
                if any(s < b for s, b in zip(stored, best)):
                    figures["lowered"] += 1
                    print(f"  run {run}: the store holds best={stored}, a run saved {best}")
                    break
    print("  ".join(f"{name}: {count}" for name, count in figures.items()))
    return 1 if any(figures.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
