#!/usr/bin/env python3
"""Kills the store writer with SIGKILL at random moments and checks what it left.

What it checks: store_kill_writer (tests/reliability) saves one complete game state after
another through GameData and prints "done i" once state i is on disk. It is killed a random
0 to 30 ms after it has loaded the store; then its --check mode reads the store and names the
state in it. Every kill must leave a store that parses (CRC), holds every key GameData saves,
holds a state the writer wrote (level keys and settings of one state: GameData saves them in
one write; a pair of two states counts as between-flushes, a failure), not older than the last
state reported done (nothing acknowledged lost) and never newer than the one being saved. A second, shorter round kills fresh writers during their first
run (a fresh data folder each time), before and while GameData stores its defaults: no store
or a complete one.

Options:
  --build-dir DIR   build to take the writer from (default build/release)
  --short           100 kills and 20 first runs (for CI) instead of 1000 and 100
  --kills N         kills of a running writer (overrides the default)
  --first-runs N    kills of first runs (overrides the default)
  --seed S          seed of the random delays (default: from the clock; always printed)
  --max-delay-ms M  longest delay before a kill (default 30)

Figures, at the end:
  kills: N  torn: 0  incomplete: 0  inconsistent: 0  lost: 0  newer: 0  writer failures: 0
  mid-flush: N (a .tmp was being written)  between-flushes: 0  acknowledged: N
  first-run kills: N  torn: 0  incomplete first-run stores: 0
Exits 1 when a check fails, 2 on bad usage or a missing build.
"""

import argparse
import glob
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TORN, INCOMPLETE, INCONSISTENT = 1, 3, 4


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    # The default build is the one of this checkout, wherever the script is run from.
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--build-dir", default=os.path.join(root, "build", "release"))
    parser.add_argument("--short", action="store_true")
    parser.add_argument("--kills", type=int)
    parser.add_argument("--first-runs", type=int)
    parser.add_argument("--seed", type=int)
    parser.add_argument("--max-delay-ms", type=float, default=30.0)
    args = parser.parse_args()
    if args.kills is None:
        args.kills = 100 if args.short else 1000
    if args.first_runs is None:
        args.first_runs = 20 if args.short else 100
    if args.seed is None:
        args.seed = time.time_ns() % 1_000_000_007
    return args


class Writer:
    """Runs store_kill_writer on one data folder."""

    def __init__(self, program, data_dir, scratch):
        self.program = program
        self.data_dir = data_dir
        self.store = os.path.join(data_dir, "cubetumble.store")
        # The check learns GameData's keys from a first run in a scratch folder of its own.
        self.env = dict(os.environ, TMPDIR=scratch)

    def spawn(self):
        return subprocess.Popen([self.program, "--data-dir", self.data_dir],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env=self.env, text=True)

    def run(self, count):
        return subprocess.run([self.program, "--data-dir", self.data_dir, "--count", str(count)],
                              capture_output=True, text=True, env=self.env)

    def check(self):
        """(exit status, level state, settings state, text); states are None without a store."""
        done = subprocess.run([self.program, "--data-dir", self.data_dir, "--check"],
                              capture_output=True, text=True, env=self.env)
        words = done.stdout.split()
        if done.returncode == 0 and words[:2] == ["state", "none"]:
            return 0, None, None, done.stdout.strip()
        if done.returncode == 0 and len(words) == 3 and words[0] == "state":
            return 0, int(words[1]), int(words[2]), done.stdout.strip()
        return done.returncode or 2, None, None, (done.stdout + done.stderr).strip()

    def temp_stamp(self):
        """What the store's .tmp looks like now, to tell whether a run wrote it."""
        stamps = []
        for temp in glob.glob(glob.escape(self.store) + ".tmp-*"):
            try:
                info = os.stat(temp)
            except FileNotFoundError:
                continue
            stamps.append((info.st_ino, info.st_mtime_ns, info.st_size))
        return max(stamps, key=lambda stamp: stamp[1]) if stamps else None


def done_states(output):
    """(start state or None, the done states) from the writer's output."""
    start, done = None, []
    for line in output.splitlines():
        words = line.split()
        if len(words) == 2 and words[0] == "start":
            start = int(words[1])
        elif len(words) == 2 and words[0] == "done":
            done.append(int(words[1]))
    return start, done


def kill_running_writers(writer, kills, rng, max_delay, figures, problems):
    setup = writer.run(1)
    status, level, _, text = writer.check()
    if setup.returncode != 0 or status != 0 or level is None:
        problems.append(f"the first save failed: {setup.stderr.strip()} {text}")
        return
    acknowledged = previous = level
    for kill in range(1, kills + 1):
        temp_before = writer.temp_stamp()
        process = writer.spawn()
        first = process.stdout.readline()
        time.sleep(rng.uniform(0, max_delay) / 1000.0)
        process.send_signal(signal.SIGKILL)
        rest, errors = process.communicate()
        start, done = done_states(first + rest)
        if process.returncode != -signal.SIGKILL or start != previous + 1:
            figures["writer failures"] += 1
            problems.append(f"kill {kill}: the writer ended with {process.returncode}, "
                            f"start {start} after state {previous}: {errors.strip()}")
        temp_after = writer.temp_stamp()
        if temp_after is not None and temp_after != temp_before:
            figures["mid-flush"] += 1
        acknowledged = max([acknowledged] + done)
        newest_possible = max([previous] + done) + 1

        status, level, settings, text = writer.check()
        if status != 0:
            name = {TORN: "torn", INCOMPLETE: "incomplete"}.get(status, "inconsistent")
            figures[name] += 1
            problems.append(f"kill {kill}: {text}")
            # A store that fails its check cannot be written on from: the round ends here.
            return
        if level is None or level < acknowledged or settings < acknowledged:
            figures["lost"] += 1
            problems.append(f"kill {kill}: {text} but state {acknowledged} was reported done")
        elif level > newest_possible:
            figures["newer"] += 1
            problems.append(f"kill {kill}: {text}, newer than state {newest_possible - 1} + 1")
        if settings is not None and settings != level:
            figures["between-flushes"] += 1
            problems.append(f"kill {kill}: {text}: the level keys and the settings of two saves")
        figures["kills"] += 1
        previous = level if level is not None else previous
    figures["acknowledged"] = acknowledged


def kill_first_runs(program, root, scratch, runs, rng, figures, problems):
    # How long a whole first run takes here, so the kills land all over it.
    timing = Writer(program, os.path.join(root, "timing"), scratch)
    began = time.monotonic()
    timing.run(0)
    window = (time.monotonic() - began) * 1.2
    for run in range(1, runs + 1):
        writer = Writer(program, os.path.join(root, f"first-{run}"), scratch)
        process = writer.spawn()
        time.sleep(rng.uniform(0, window))
        process.send_signal(signal.SIGKILL)
        process.communicate()
        status, _, _, text = writer.check()
        if status == INCOMPLETE:
            # The first run stores the marker and every key in one write: all or nothing.
            figures["first-run incomplete"] += 1
            problems.append(f"first run {run}: {text}")
        elif status != 0:
            figures["first-run torn"] += 1
            problems.append(f"first run {run}: {text}")
        figures["first-run kills"] += 1
        shutil.rmtree(writer.data_dir, ignore_errors=True)


def main():
    args = parse_args()
    program = os.path.join(args.build_dir, "tests", "reliability", "store_kill_writer")
    if not os.access(program, os.X_OK):
        print(f"kill-store: {program} is missing; build first (scripts/build.sh release)",
              file=sys.stderr)
        return 2
    print(f"kill-store: seed {args.seed}, {args.kills} kills, {args.first_runs} first runs, "
          f"delays 0-{args.max_delay_ms:g} ms")
    rng = random.Random(args.seed)
    figures = dict.fromkeys(["kills", "torn", "incomplete", "inconsistent", "lost", "newer",
                             "writer failures", "mid-flush", "between-flushes", "acknowledged",
                             "first-run kills", "first-run torn", "first-run incomplete"], 0)
    problems = []
    root = tempfile.mkdtemp(prefix="kill-store-")
    try:
        scratch = os.path.join(root, "scratch")
        os.mkdir(scratch)
        writer = Writer(program, os.path.join(root, "data"), scratch)
        kill_running_writers(writer, args.kills, rng, args.max_delay_ms, figures, problems)
        kill_first_runs(program, root, scratch, args.first_runs, rng, figures, problems)
    finally:
        shutil.rmtree(root, ignore_errors=True)

    for problem in problems[:20]:
        print(f"kill-store: {problem}")
    f = figures
    print(f"kills: {f['kills']}  torn: {f['torn']}  incomplete: {f['incomplete']}  "
          f"inconsistent: {f['inconsistent']}  lost: {f['lost']}  newer: {f['newer']}  "
          f"writer failures: {f['writer failures']}")
    print(f"mid-flush: {f['mid-flush']} (a .tmp was being written)  "
          f"between-flushes: {f['between-flushes']}  acknowledged: {f['acknowledged']}")
    print(f"first-run kills: {f['first-run kills']}  torn: {f['first-run torn']}  "
          f"incomplete first-run stores: {f['first-run incomplete']}")
    failed = problems or f["kills"] < args.kills
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
