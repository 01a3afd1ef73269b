#!/usr/bin/env python3
"""What a player's machine may hold where the game reads and writes: one row each.

Planted (links and devices where the game writes, a pipe where it reads): the thing
planted and whatever it points at are left untouched, the run says so in at most one
line and ends with its usual status (1 when the file asked for on the command line,
a recording or a screenshot, could not be written; 0 otherwise).

Oversized (a 100,000-character text, a replay of /dev/zero or of 100 MB, a picture of
16000 x 16000 or whose header claims it, a 100 MB sound, a 100 MB value in the store):
the run's peak memory stays within 200 MB, it says so in at most one line, and the
game plays (a game of the built-in player runs to its frame count), except for a
replay that cannot be read, which ends at once with status 2 as any bad replay does.

Each run has a data folder and, where a resource is replaced, a copy of the resources
of its own; window rows run on a virtual X server (Xvfb) of their own. Every run is
capped at 6 GB of address space and 120 s, so an old build that reads without bounds
shows as a failed row instead of taking the machine down.

Options:
  --build-dir DIR   build with cubetumble (default build/release)
  --rows NAMES      only these rows (comma-separated)
Prints one line a row and a summary; exits 1 when a row failed, 2 on bad arguments.
"""

import argparse
import os
import re
import resource
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
MB = 1024 * 1024
PEAK_LIMIT_MB = 200
NOT_THE_GAMES = b"someone else's file\n"
STORE_HEADER = b"engine-store 1\n"
PLAYS = ["--offscreen", "--fast", "--autoplay", "--frames", "600"]


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def huge_png(path, side, real):
    """A side x side grey PNG; with real=False only its header (the rest is cut short)."""
    header = png_chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + header)
        if not real:
            out.write(png_chunk(b"IDAT", zlib.compress(b"\0" * 64)))
            return
        squeezer = zlib.compressobj(1)
        row = b"\0" + b"\x80" * side
        data = b"".join(squeezer.compress(row) for _ in range(side)) + squeezer.flush()
        out.write(png_chunk(b"IDAT", data) + png_chunk(b"IEND", b""))


def big_wav(path, size):
    frames = size - 44
    header = (b"RIFF" + struct.pack("<I", 36 + frames) + b"WAVEfmt " +
              struct.pack("<IHHIIHH", 16, 1, 2, 44100, 44100 * 4, 4, 16) + b"data" +
              struct.pack("<I", frames))
    with open(path, "wb") as out:
        out.write(header)
        out.truncate(size)


def store_with_value(path, size):
    body = STORE_HEADER + b"s zz_planted_key " + b"x" * size + b"\n"
    with open(path, "wb") as out:
        out.write(body + b"end 1 %08x\n" % zlib.crc32(body))


def long_text(resources, characters):
    texts = resources / "qxgameinfo_en.plist"
    text = texts.read_text(encoding="utf-8")
    text = re.sub(r"(<key>btn_play_str</key>\s*<string>)[^<]*(</string>)",
                  lambda m: m.group(1) + "W" * characters + m.group(2), text)
    texts.write_text(text, encoding="utf-8")


class Row:
    def __init__(self, name, group, args, prepare, status=0, window=False, watched=None,
                 plays=True):
        self.name, self.group, self.args, self.prepare = name, group, args, prepare
        self.status, self.window, self.watched, self.plays = status, window, watched, plays


def plant_link(path, target):
    os.symlink(target, path)


def link_to_a_store(path, target):
    """A store kept elsewhere through a link: read through it, never written through."""
    body = STORE_HEADER
    target.write_bytes(body + b"end 0 %08x\n" % zlib.crc32(body))
    os.symlink(target, path)


def plant_device(path, _target):
    os.mknod(path, 0o600 | stat.S_IFCHR, os.makedev(1, 7))  # a full disk, as /dev/full


def plant_fifo(path, _target):
    os.mkfifo(path, 0o600)


def rows():
    # Paths in args: {out} the run's own folder, {data} its data folder.
    return [
        Row("record beside a link at .tmp", "planted", ["--record", "{out}/run.replay"],
            lambda s: plant_link(s / "run.replay.tmp", s / "target")),
        Row("screenshot beside a link at .partial", "planted", ["--screenshot", "{out}/shot.png"],
            lambda s: plant_link(s / "shot.png.partial", s / "target")),
        Row("record onto a link", "planted", ["--record", "{out}/run.replay"],
            lambda s: plant_link(s / "run.replay", s / "target"), status=1,
            watched="run.replay"),
        Row("record onto a device", "planted", ["--record", "{out}/device"],
            lambda s: plant_device(s / "device", None), status=1, watched="device"),
        Row("screenshot onto a link", "planted", ["--screenshot", "{out}/shot.png"],
            lambda s: plant_link(s / "shot.png", s / "target"), status=1, watched="shot.png"),
        Row("store as a link", "planted", ["--autoplay-style", "careless"],
            lambda s: link_to_a_store(s / "data" / "cubetumble.store", s / "target"),
            watched="data/cubetumble.store"),
        Row("window state as a pipe", "planted", [],
            lambda s: plant_fifo(s / "data" / "cubetumble.window", None), window=True,
            watched="data/cubetumble.window"),
        Row("window state as a link", "planted", [],
            lambda s: plant_link(s / "data" / "cubetumble.window", s / "target"), window=True,
            watched="data/cubetumble.window"),
        Row("a 100,000-character text", "oversized", [],
            lambda s: long_text(s / "resources", 100000)),
        Row("--replay /dev/zero", "oversized", ["--replay", "/dev/zero"], lambda s: None,
            status=2, plays=False),
        Row("a 100 MB replay", "oversized", ["--replay", "{out}/big.replay"],
            lambda s: (s / "big.replay").write_bytes(b"cubetumble-replay 1\nseed 1\n" +
                                                     b"0 key_down 0 0 0 32\n" * (5 * MB)),
            status=2, plays=False),
        Row("a 16000 x 16000 background", "oversized", [],
            lambda s: huge_png(s / "resources/imgs/bgs/menu_bg.png", 16000, True)),
        Row("a header claiming 16000 x 16000", "oversized", [],
            lambda s: huge_png(s / "resources/imgs/bgs/menu_bg.png", 16000, False)),
        Row("a 100 MB sound", "oversized", [],
            lambda s: big_wav(s / "resources/sounds/effect_move.wav", 100 * MB)),
        Row("a 100 MB value in the store", "oversized", [],
            lambda s: store_with_value(s / "data" / "cubetumble.store", 100 * MB)),
    ]


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "1280x1024x24", "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end, "rb") as pipe:
        number = pipe.readline().decode().strip()
    return server, ":" + number


def cap_memory():
    limit = 6 * 1024 * MB
    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))


def snapshot(path):
    """What stands at path, to see it untouched: its kind, and its bytes when a file."""
    try:
        info = os.lstat(path)
    except FileNotFoundError:
        return None
    if stat.S_ISLNK(info.st_mode):
        return ("link", os.readlink(path))
    if stat.S_ISREG(info.st_mode):
        return ("file", Path(path).read_bytes()[:4096], info.st_size)
    return ("kind", stat.S_IFMT(info.st_mode), info.st_rdev)


def run_row(build, row, scratch):
    space = scratch / re.sub(r"[^a-z0-9]+", "-", row.name.lower()).strip("-")
    (space / "data").mkdir(parents=True)
    (space / "target").write_bytes(NOT_THE_GAMES)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.pop("CUBETUMBLE_DATA_DIR", None)
    if row.group == "oversized" and row.name != "--replay /dev/zero" and "replay" not in row.name:
        shutil.copytree(build / "resources", space / "resources", symlinks=True)
        env["CUBETUMBLE_RESOURCES"] = str(space / "resources")
    try:
        row.prepare(space)
    except PermissionError as refused:
        print(f"{row.name:38} skipped: {refused} (making a device needs root)", flush=True)
        return True
    target = (space / "target").read_bytes()
    watched = space / row.watched if row.watched else None
    before = snapshot(watched) if watched else None
    args = [a.format(out=space, data=space / "data") for a in row.args]
    command = [str(build / "cubetumble"), "--data-dir", str(space / "data"), "--seed", "3"]
    if row.window:
        command += ["--frames", "60"]
    elif row.plays and "--replay" not in args:
        command += PLAYS
    else:
        command += ["--offscreen", "--fast", "--frames", "60"]
    command += args
    server = None
    if row.window:
        server, display = start_xvfb()
        env["DISPLAY"] = display
    timing = space / "time.txt"
    # A group of its own, so that a run still going at the timeout goes with /usr/bin/time.
    measured = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", str(timing)] + command,
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True, errors="replace", preexec_fn=cap_memory,
                                start_new_session=True)
    try:
        errors = measured.communicate(timeout=120)[1]
        status = measured.returncode
    except subprocess.TimeoutExpired:
        os.killpg(measured.pid, signal.SIGKILL)
        errors = measured.communicate()[1]
        status = None
    finally:
        if server:
            server.kill()
            server.wait()
    try:
        peak_mb = int(timing.read_text().split()[-1]) / 1024
    except (OSError, ValueError, IndexError):
        peak_mb = None
    lines = [line for line in errors.splitlines()
             if line.strip() and not line.startswith("audio is off") and "Command " not in line]
    problems = []
    if status is None:
        problems.append("still running after 120 s")
    elif status != row.status:
        problems.append(f"exit status {status}, not {row.status}")
    if len(lines) > 1:
        problems.append(f"{len(lines)} lines")
    if (space / "target").read_bytes() != target:
        problems.append("the link's target was written")
    if watched and snapshot(watched) != before:
        problems.append("what was planted was replaced")
    if row.group == "oversized" and (peak_mb is None or peak_mb > PEAK_LIMIT_MB):
        problems.append(f"peak memory {peak_mb or 0:.0f} MB")
    verdict = "ok" if not problems else "FAILED: " + "; ".join(problems)
    said = lines[0][:100] if lines else "(nothing)"
    peak = f"{peak_mb:.0f} MB" if peak_mb is not None else "?"
    print(f"{row.name:38} status {status}, peak {peak}, said: {said} -> {verdict}", flush=True)
    if problems and len(lines) > 1:
        print("    " + "\n    ".join(line[:200] for line in lines[:6]))
    return not problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build/release")
    parser.add_argument("--rows", default="")
    args = parser.parse_args()
    build = Path(args.build_dir)
    if not build.is_absolute():
        build = REPO / build
    if not (build / "cubetumble").exists() or not (build / "resources").is_dir():
        print(f"hostile-inputs: no cubetumble and resources in {build} (build it first)",
              file=sys.stderr)
        return 2
    wanted = [r.strip() for r in args.rows.split(",") if r.strip()]
    table = [row for row in rows() if not wanted or row.name in wanted]
    if any(row.window for row in table) and not shutil.which("Xvfb"):
        print("hostile-inputs: Xvfb is not installed", file=sys.stderr)
        return 2
    print(f"hostile-inputs: {build / 'cubetumble'}, {len(table)} rows")
    failed = []
    with tempfile.TemporaryDirectory(prefix="hostile-inputs-") as scratch:
        for row in table:
            if not run_row(build, row, Path(scratch)):
                failed.append(row.name)
    print(f"rows: {len(table)}  failed: {len(failed)}" +
          (f" ({'; '.join(failed)})" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
