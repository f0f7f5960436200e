#!/usr/bin/env python3
"""The release zips' maker (cmake/deterministic-zip.py): the same bytes from
the same names and contents, whatever the files' modes and times; entries
in byte order, folders included, each with the given time, mode 0755 or
0644, made on Unix and without extra fields; no link taken in.

Usage: zip-test.py DETERMINISTIC-ZIP"""

import os
import subprocess
import sys
import tempfile
import time
import zipfile

Tool = sys.argv[1]
Epoch = 1700000000  # 2023-11-14 22:13:20 UTC
Failures = []


def check(condition, what):
    if not condition:
        Failures.append(what)


def make_zip(folder, output, epoch=Epoch, top=None):
    arguments = [sys.executable, Tool, str(epoch), output, folder] + ([top] if top else [])
    return subprocess.run(arguments, capture_output=True, text=True)


def lay_out(folder, umask, mtime):
    """The same tree each time, with the modes a umask gives and one mtime."""
    old = os.umask(umask)
    try:
        os.makedirs(os.path.join(folder, "img", "empty"))
        files = {"read-me.txt": b"hello\r\n", "B-upper.txt": b"B", "img/a.bmp": b"BM" + bytes(300),
                 "program.exe": b"MZ" + bytes(100)}
        for name, data in files.items():
            path = os.path.join(folder, name)
            with open(path, "wb") as out:
                out.write(data)
        os.chmod(os.path.join(folder, "program.exe"), 0o777 & ~umask)
        for root, dirs, names in os.walk(folder):
            for name in dirs + names:
                os.utime(os.path.join(root, name), (mtime, mtime))
    finally:
        os.umask(old)
    return files


with tempfile.TemporaryDirectory() as scratch:
    first, second = os.path.join(scratch, "first"), os.path.join(scratch, "second-folder")
    files = lay_out(first, 0o022, 946684800)
    lay_out(second, 0o077, time.time())

    zips = []
    for folder in (first, second):
        output = os.path.join(scratch, os.path.basename(folder) + ".zip")
        result = make_zip(folder, output, top="tarnwick-editor-1.0.0-windows-x64")
        check(result.returncode == 0, f"zipping {folder} failed: {result.stderr}")
        zips.append(output)
    with open(zips[0], "rb") as a, open(zips[1], "rb") as b:
        check(a.read() == b.read(), "two zips of the same names and contents, other modes and times, differ")

    top = "tarnwick-editor-1.0.0-windows-x64/"
    expected = [top, top + "B-upper.txt", top + "img/", top + "img/a.bmp", top + "img/empty/",
                top + "program.exe", top + "read-me.txt"]
    with zipfile.ZipFile(zips[1]) as archive:
        infos = archive.infolist()
        check([info.filename for info in infos] == expected,
              f"entries {[info.filename for info in infos]}, not {expected}")
        for info in infos:
            mode = info.external_attr >> 16
            if info.filename.endswith("/"):
                want = 0o40755
            elif info.filename.endswith(".exe"):
                want = 0o100755
            else:
                want = 0o100644
            check(mode == want, f"{info.filename}: mode {oct(mode)}, not {oct(want)}")
            check(info.date_time == (2023, 11, 14, 22, 13, 20), f"{info.filename}: time {info.date_time}")
            check(info.create_system == 3, f"{info.filename}: made on system {info.create_system}, not Unix")
            check(info.extra == b"", f"{info.filename}: extra fields {info.extra!r}")
        for name, data in files.items():
            check(archive.read(top + name) == data, f"{name}: other bytes out than in")

    # Without a top folder the entries lie at the root; a time before 1980,
    # which a zip cannot hold, becomes its first.
    output = os.path.join(scratch, "site.zip")
    result = make_zip(first, output, epoch=0)
    check(result.returncode == 0, f"zipping without a top folder failed: {result.stderr}")
    with zipfile.ZipFile(output) as archive:
        names = archive.namelist()
        check(names[0] == "B-upper.txt" and "read-me.txt" in names, f"entries without a top folder: {names}")
        check(all(info.date_time == (1980, 1, 1, 0, 0, 0) for info in archive.infolist()),
              "a time before 1980 is not held as 1980-01-01")

    # A link is refused, and no zip is left behind.
    os.symlink("read-me.txt", os.path.join(first, "link.txt"))
    output = os.path.join(scratch, "with-link.zip")
    result = make_zip(first, output)
    check(result.returncode != 0 and "is a link" in result.stderr, f"a link was taken in: {result.stderr}")
    check(not [name for name in os.listdir(scratch) if name.startswith("with-link")],
          "a zip, whole or in part, was written though a link was refused")

for failure in Failures:
    print("FAIL:", failure)
if Failures:
    sys.exit(1)
print("zip checks passed")
