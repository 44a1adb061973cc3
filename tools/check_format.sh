#!/usr/bin/env bash
# Fails, naming each file, when a C++ source of the repository differs from
# what clang-format-14 (Debian's, pinned in tools/packages.sh) makes of it
# with the repository's .clang-format. Fix with:
#   git ls-files '*.cpp' '*.h' | xargs clang-format-14 -i
set -euo pipefail
cd "$(dirname "$0")/.."
# One clang-format run over every file; it names each file it would change.
report=$(git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run 2>&1 || true)
bad=$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: .*\[-Wclang-format-violations\]$/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "These files are not formatted with clang-format-14 and .clang-format:" >&2
  printf '  %s\n' $bad >&2
  echo "Format them with: clang-format-14 -i FILE..." >&2
  exit 1
fi
