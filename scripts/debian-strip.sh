#!/usr/bin/env bash
# The strip the package's files get (CPack calls it as CMAKE_STRIP), as Debian's
# dh_strip does: the symbols not needed to run, and the compilers' .comment and .note.
set -euo pipefail
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
