#!/usr/bin/env bash
# Prints, for each of the program's static libraries in a build folder, how
# many mutable objects of static storage it defines (namespace-scope
# variables, class statics and function-local statics), read with nm:
# symbols in .data or .bss, leaving out vtables, type information and the
# guards of local statics. Constant tables live in .rodata and do not count.
# Usage: tools/count_globals.sh [BUILD_DIR] [-v]
set -euo pipefail
build=${1:-build}
verbose=${2:-}
for lib in loom widgets map document view cli shell; do
  a="$build/liborvel_$lib.a"
  [ -f "$a" ] || continue
  list=$(nm -C --defined-only "$a" | grep -E '^[0-9a-f]+ [BbDd] ' |
    grep -v -E 'guard variable|vtable for|typeinfo|__' || true)
  n=$(printf '%s' "$list" | grep -c . || true)
  printf '%-10s %4d\n' "$lib" "$n"
  if [ "$verbose" = -v ] && [ -n "$list" ]; then printf '%s\n' "$list" | sed 's/^[0-9a-f]* [BbDd] /    /'; fi
done
