#!/usr/bin/env bash
# Runs the store writer (tests/reliability/store_kill_writer: a first run, then saves of whole
# game states through GameData) under strace and checks that every save of the store makes
# its system calls in the order that survives a crash or a power cut:
#   write(s) to cubetumble.store.tmp-<pid>-<n>, fsync of it, rename of it onto cubetumble.store,
#   fsync of the store's folder
# each call succeeding, the fsync after the last write, no write to the store file itself.
# Prints the calls of the last save, then the figures.
#
# Needs strace (Debian package strace).
# Options: --build-dir DIR (default build/release), --short (2 states instead of 20),
#          --trace FILE DATA_DIR (judge an existing strace -f -y output for a store in
#          DATA_DIR instead of running the writer; to check this checker).
# Figures:  saves: N  in order: N  out of order: 0
# Exits 1 when a save is out of order (or none was seen), 2 on bad usage or a missing tool.
set -euo pipefail

# The default build is the one beside this script, wherever it is run from.
build=$(dirname "${BASH_SOURCE[0]}")/../../build/release
states=20
trace=
data=
while (($#)); do
    case $1 in
        --build-dir) build=${2:?--build-dir needs a folder}; shift 2 ;;
        --short) states=2; shift ;;
        --trace) trace=${2:?--trace needs a file}; data=${3:?--trace needs the data folder}; shift 3 ;;
        *) echo "syscall-order: unknown option $1" >&2; exit 2 ;;
    esac
done

if [[ -z $trace ]]; then
    writer=$build/tests/reliability/store_kill_writer
    if [[ ! -x $writer ]]; then
        echo "syscall-order: $writer is missing; build first (scripts/build.sh release)" >&2
        exit 2
    fi
    if ! command -v strace >/dev/null; then
        echo "syscall-order: strace is missing (apt-get install strace)" >&2
        exit 2
    fi
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    tmp=$(realpath "$tmp")
    trace=$tmp/trace
    data=$tmp/data
    # -y names each descriptor's file, so the calls can be told apart by path. The leak
    # checker of a sanitizer build cannot run under ptrace.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 TMPDIR=$tmp strace -f -y -s 0 -o "$trace" \
        -e trace=openat,write,fsync,fdatasync,rename,renameat,renameat2,close \
        "$writer" --data-dir "$data" --count "$states" >/dev/null
fi

python3 - "$trace" "$data" <<'EOF'
import re
import sys

trace, folder = sys.argv[1], sys.argv[2]
store = folder + "/cubetumble.store"
# Each save writes a temporary of a name of its own: "<store>.tmp-<pid>-<n>".
temp = re.escape(store) + r"\.tmp-\d+-\d+"
quoted_temp = re.compile('"' + temp + '"')
named_temp = re.compile("<" + temp + ">$")
call = re.compile(r"^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+)")

def step(name, args):
    """The step of a save this call is, or None."""
    first = args.split(",")[0]
    if name == "openat" and quoted_temp.search(args):
        return "create"
    if name in ("write", "fsync", "fdatasync", "close") and named_temp.search(first):
        return {"write": "write", "close": "close"}.get(name, "sync")
    if name in ("write", "fdatasync") and first.endswith(f"<{store}>"):
        return "write to the store itself"
    if name.startswith("rename") and quoted_temp.search(args) and f'"{store}"' in args:
        return "rename"
    if name == "fsync" and first.endswith(f"<{folder}>"):
        return "sync folder"
    if (name == "openat" and f'"{folder}"' in args) or (name == "close" and first.endswith(f"<{folder}>")):
        return "folder"  # shown, not judged
    return None

saves = []  # each: list of (step, result, line)
for line in open(trace):
    match = call.match(line)
    if not match:
        continue
    name, args, result = match.group(1), match.group(2), int(match.group(3))
    what = step(name, args)
    if what is None:
        continue
    if what == "create":
        saves.append([])
    if saves:
        saves[-1].append((what, result, line.rstrip()))

def in_order(save):
    steps = [s for s, _, _ in save if s != "folder"]
    if any(result < 0 for _, result, _ in save) or "write to the store itself" in steps:
        return False
    try:
        last_write = max(i for i, s in enumerate(steps) if s == "write")
        synced = steps.index("sync", last_write)
        renamed = steps.index("rename", synced)
        steps.index("sync folder", renamed)
    except ValueError:
        return False
    return True

good = [save for save in saves if in_order(save)]
for save in [s for s in saves if s not in good][:3]:
    print("out of order:")
    for _, _, line in save:
        print("   ", line)
if saves:
    print("the last save:")
    for _, _, line in saves[-1]:
        print("   ", line)
print(f"saves: {len(saves)}  in order: {len(good)}  out of order: {len(saves) - len(good)}")
sys.exit(0 if saves and len(good) == len(saves) else 1)
EOF
