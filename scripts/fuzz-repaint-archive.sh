#!/usr/bin/env bash
# The repaint archive fuzz target alone: scripts/fuzz-repaint-archive.sh [SECONDS]
# (default 600). scripts/fuzz.sh runs every loader's target the same way.
exec "$(dirname "$0")/fuzz.sh" "${1:-600}" repaint-archive
