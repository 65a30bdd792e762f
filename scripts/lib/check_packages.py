#!/usr/bin/python3
"""Fails, naming what it found, when a configured build or the programs and files that the
scripts and tests use come from the system without a package list that brings them: such a
machine passes, a new one fails.

What is checked: every file of the build's rules and link lines (compilers, tools, CMake
packages, libraries) and of the CMake cache's file entries, every module the build asked
pkg-config for, and every line of the program lists (a program name, looked up on the system
path, or a file's absolute path). Each must belong (dpkg -S) to a package that a package list
names, to a package that one of them depends on (directly or further), or to the base system
(Essential or required). A virtual name on a list counts for the installed packages that
provide it.

Usage: check_packages.py BUILD_DIR --programs LIST... --packages LIST...
Exit status: 0 all accounted for (nothing printed), 1 something is not, 2 wrong usage.
"""

import os
import re
import shutil
import subprocess
import sys

SYSTEM_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"
SYSTEM_FILE = re.compile(r'(?:^|[ :=;"])(/(?:usr|bin|sbin|lib|lib64|etc|opt)/[^ :;"$]+)', re.M)
PKG_CONFIG_KEYWORDS = {"REQUIRED", "QUIET", "IMPORTED_TARGET", "GLOBAL", "NO_CMAKE_PATH",
                       "NO_CMAKE_ENVIRONMENT_PATH", ""}
SHOWN_PER_PACKAGE = 3


def parse_arguments(argv):
    if len(argv) < 2:
        return None
    lists = {"--programs": [], "--packages": []}
    into = None
    for argument in argv[2:]:
        if argument in lists:
            into = lists[argument]
        elif into is None:
            return None
        else:
            into.append(argument)
    if not lists["--programs"] or not lists["--packages"]:
        return None
    return argv[1], lists["--programs"], lists["--packages"]


def list_lines(files):
    for name in files:
        with open(name, encoding="utf-8") as lines:
            for line in lines:
                line = line.strip()
                if line and not line.startswith("#"):
                    yield line


def read_text(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as file:
            return file.read()
    except OSError:
        return ""


def used_by_build(build):
    """(what, path) for the system files the configured build names."""
    ninja = read_text(os.path.join(build, "build.ninja"))
    ninja += read_text(os.path.join(build, "CMakeFiles", "rules.ninja"))
    for path in sorted(set(SYSTEM_FILE.findall(ninja))):
        if os.path.isfile(path):
            yield path, path
    cache = read_text(os.path.join(build, "CMakeCache.txt"))
    # Libraries that a find module only looked for (*_LIBRARY) count when a link line names
    # them; every other file entry (programs, the libraries pkg-config found) counts.
    for name, path in re.findall(r"^(\w+):FILEPATH=(/.*)$", cache, re.M):
        if not name.endswith("_LIBRARY") and SYSTEM_FILE.match(path) and os.path.isfile(path):
            yield path, path
    modules = set()
    for arguments in re.findall(r"^__pkg_config_arguments_\w+:INTERNAL=(.*)$", cache, re.M):
        modules.update(re.sub(r"[<>=].*", "", word).strip() for word in arguments.split(";"))
    for module in sorted(modules - PKG_CONFIG_KEYWORDS):
        found = subprocess.run(["pkg-config", "--path", module], capture_output=True, text=True)
        yield "pkg-config module " + module, found.stdout.strip() if found.returncode == 0 else ""


def used_by_programs(program_lists):
    for entry in list_lines(program_lists):
        if entry.startswith("/"):
            yield entry, entry if os.path.exists(entry) else ""
        else:
            yield "program " + entry, shutil.which(entry, path=SYSTEM_PATH) or ""


def spellings(path):
    """The path as named and with its links resolved (alternatives)."""
    return list(dict.fromkeys([path, os.path.realpath(path)]))


def merged_usr_spellings(path):
    """The spellings without /usr, for files that dpkg records under /lib or /bin."""
    return [name[4:] for name in spellings(path) if re.match(r"/usr/(lib|lib64|bin|sbin)/", name)]


def owners_of(paths):
    """{path: [package...]} for the paths that dpkg knows."""
    owners = {}
    if not paths:
        return owners
    found = subprocess.run(["dpkg", "-S", *paths], capture_output=True, text=True)
    for line in found.stdout.splitlines():
        if line.startswith("diversion ") or ": /" not in line:
            continue
        packages, path = line.split(": /", 1)
        owners["/" + path] = [name.strip().split(":")[0] for name in packages.split(",")]
    return owners


def dependency_names(field):
    for part in re.split(r"[,|]", field):
        name = re.split(r"[ :(]", part.strip(), maxsplit=1)[0]
        if name:
            yield name


def accounted_packages(package_lists):
    """The installed packages that the lists bring: their names (or the installed packages
    that provide them), the base system, and everything those depend on."""
    status = subprocess.run(
        ["dpkg-query", "-W", "-f=${db:Status-Abbrev}\t${Package}\t${Essential}\t${Priority}\t"
         "${Provides}\t${Depends}, ${Pre-Depends}\n"], capture_output=True, text=True).stdout
    depends, providers = {}, {}
    wanted = list(list_lines(package_lists))
    for line in status.splitlines():
        fields = line.split("\t")
        # Installed, or installed with triggers still to run (while apt works elsewhere).
        if len(fields) != 6 or fields[0][1:2] not in ("i", "t", "W"):
            continue
        _, package, essential, priority, provides, needs = fields
        depends[package] = needs
        if essential == "yes" or priority == "required":
            wanted.append(package)
        for name in dependency_names(provides):
            providers.setdefault(name, []).append(package)
    seen = set()
    while wanted:
        name = wanted.pop()
        if name in seen:
            continue
        seen.add(name)
        wanted += providers.get(name, [])
        if name in depends:
            wanted += dependency_names(depends[name])
    return seen & depends.keys()


def main(argv):
    arguments = parse_arguments(argv)
    if arguments is None:
        print("usage: check_packages.py BUILD_DIR --programs LIST... --packages LIST...",
              file=sys.stderr)
        return 2
    build, program_lists, package_lists = arguments
    for name in [os.path.join(build, "CMakeCache.txt"), *program_lists, *package_lists]:
        if not os.path.isfile(name):
            print("check_packages: " + name + " is missing", file=sys.stderr)
            return 2

    used = list(dict.fromkeys([*used_by_build(build), *used_by_programs(program_lists)]))
    found = [path for _, path in used if path]
    # A name that dpkg does not know costs a search of every file list, so the spellings
    # without /usr are asked for only where the others found nothing.
    owners = owners_of(sorted({name for path in found for name in spellings(path)}))
    owners.update(owners_of(sorted({
        name for path in found if not any(n in owners for n in spellings(path))
        for name in merged_usr_spellings(path)})))
    counted = accounted_packages(package_lists)

    unlisted, unowned = {}, []
    for what, path in used:
        label = what if what == path or not path else what + " (" + path + ")"
        if not path:
            unowned.append(label + ": not found on this machine")
            continue
        packages = next((owners[name] for name in spellings(path) + merged_usr_spellings(path)
                         if name in owners), None)
        if packages is None:
            unowned.append(label + ": no Debian package holds it")
        elif not counted.intersection(packages):
            unlisted.setdefault(", ".join(packages), []).append(label)

    if not unlisted and not unowned:
        return 0
    if unlisted:
        print("check_packages: " + " and ".join(package_lists) +
              " do not bring these packages, which the build or the tests use:")
        for packages, labels in sorted(unlisted.items()):
            more = len(labels) - SHOWN_PER_PACKAGE
            print("  " + packages + ": " + ", ".join(labels[:SHOWN_PER_PACKAGE]) +
                  (" and %d more" % more if more > 0 else ""))
    if unowned:
        print("check_packages: no listed package brings these:")
        for label in unowned:
            print("  " + label)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
