#!/usr/bin/env python3
"""Fails when one of the program's static libraries needs a symbol from a
library it may not use: the layers hold at link level, not only in the
includes. For each library, every undefined symbol (nm -u) that another of
our libraries defines must come from a library below it, and only the
toolkit, what lies above it and the headless commands may call Allegro.
The render tests draw through the view and link no shell: none of their
programs holds a function or variable of the shell library.

Usage: tools/check_link_layers.py BUILD_DIR
"""
import subprocess
import sys
from pathlib import Path

# What each library may link, besides itself and the C and C++ runtimes.
USES = {
    "loom": {"allegro"},
    "widgets": {"loom", "allegro"},
    "map": set(),
    "document": {"map"},
    "view": {"widgets", "loom", "document", "map", "allegro"},
    # The headless commands decode tile sheets with Allegro's image addon,
    # without a display; they never reach the toolkit, the view or the shell.
    "cli": {"document", "map", "allegro"},
    "shell": {"loom", "widgets", "map", "document", "view", "cli", "allegro"},
}


# The kinds of symbol nm lists for a definition; the upper-case ones of
# STRONG are the definitions only one object of a program can hold.
DEFINED = "TtDdBbRrVvWwuGgSs"
STRONG = "TDBR"


def symbols(archive, undefined, kinds=DEFINED):
    args = ["nm", "--format=posix"] + (["-u"] if undefined else ["--defined-only"])
    out = subprocess.run(args + [str(archive)], capture_output=True, text=True, check=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split()
        # Archive member headers look like "lib.a[file.o]:"; symbol lines are
        # "name type [value size]".
        if len(parts) < 2 or parts[0].endswith("]:"):
            continue
        if undefined or parts[1] in kinds:
            names.add(parts[0])
    return names


def render_tests(build):
    """The programs of the render tests (their sources lie in tests/render),
    and the names of those that were not built."""
    found, missing = [], []
    objects = build / "tests" / "CMakeFiles"
    for folder in sorted(objects.glob("*.dir")) if objects.is_dir() else []:
        if not (folder / "render").is_dir():
            continue
        program = build / "tests" / folder.name[: -len(".dir")]
        (found if program.exists() else missing).append(program)
    return found, missing


def render_test_failures(build, shell_archive):
    """What the render tests take from the shell."""
    programs, missing = render_tests(build)
    failures = [f"render test {p.name} is not built" for p in missing]
    if not programs and not missing:
        return failures
    shell_symbols = symbols(shell_archive, False, STRONG)
    for program in programs:
        taken = sorted(symbols(program, False, STRONG) & shell_symbols)
        if taken:
            failures.append(f"render test {program.name} links the shell: {taken[0]}"
                            + (f" and {len(taken) - 1} more" if len(taken) > 1 else ""))
    return failures


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build")
    libs = {name: build / f"liborvel_{name}.a" for name in USES}
    missing = [str(p) for p in libs.values() if not p.exists()]
    if missing:
        print("missing libraries: " + ", ".join(missing), file=sys.stderr)
        return 1
    defined = {name: symbols(path, False) for name, path in libs.items()}
    owner = {}
    for name, syms in defined.items():
        for sym in syms:
            owner.setdefault(sym, set()).add(name)
    failures = []
    for name, path in libs.items():
        allowed = USES[name] | {name}
        for sym in sorted(symbols(path, True)):
            if sym in defined[name]:
                continue  # defined in another member of the same library
            if sym.startswith(("al_", "_al_")) and "allegro" not in allowed:
                failures.append(f"{name} calls Allegro: {sym}")
                continue
            owners = owner.get(sym, set())
            if owners and not owners & allowed:
                failures.append(f"{name} needs {sym} from {', '.join(sorted(owners))}")
    failures += render_test_failures(build, libs["shell"])
    if failures:
        demangled = subprocess.run(["c++filt"], input="\n".join(failures), capture_output=True,
                                   text=True).stdout
        print("Libraries reach layers they may not use:\n  " + demangled.replace("\n", "\n  "),
              file=sys.stderr)
        return 1
    print("every library links only the layers it may use, and no render test links the shell")
    return 0


if __name__ == "__main__":
    sys.exit(main())
