#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the checkout is not as clang-format
# (with the committed .clang-format) would write it. Fix with:
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

if ! command -v clang-format >/dev/null; then
    echo "check-format: clang-format is not installed" >&2
    exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
# One run over every file; its complaints name each file that differs.
mapfile -t unformatted < <(clang-format --dry-run --Werror "${files[@]}" 2>&1 |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if ((${#unformatted[@]} > 0)); then
    echo "check-format: not clang-formatted (${#unformatted[@]}): ${unformatted[*]}" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
