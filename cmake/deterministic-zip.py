#!/usr/bin/env python3
"""Zips a folder the same way every time: names in sorted order, one given
time on every entry, modes 0755 (folders and programs) or 0644, no owner and
no extra fields, so the zip depends on the files' names and bytes alone.

Usage: deterministic-zip.py EPOCH OUTPUT FOLDER [TOP]
TOP, when given, is a folder name every entry lies under."""

import os
import stat
import sys
import time
import zipfile

# A zip holds no time before 1980.
ZIP_EARLIEST = 315532800


def entries(folder):
    """(name in the zip, path, is a folder) for everything under FOLDER."""
    found = []
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            relative = os.path.relpath(path, folder).replace(os.sep, "/")
            if os.path.islink(path):
                sys.exit(f"deterministic-zip: {path} is a link, which a zip cannot hold as it is")
            found.append((relative, path, os.path.isdir(path)))
    return sorted(found, key=lambda entry: entry[0].encode())


def main():
    if len(sys.argv) not in (4, 5) or not sys.argv[1].isdigit():
        sys.exit(__doc__)
    epoch, output, folder = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    top = sys.argv[4].strip("/") + "/" if len(sys.argv) == 5 else ""
    date_time = time.gmtime(max(epoch, ZIP_EARLIEST))[:6]

    names = [(top, None, True)] if top else []
    names += [(top + name, path, is_folder) for name, path, is_folder in entries(folder)]
    partial = output + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name, path, is_folder in names:
            if is_folder:
                info = zipfile.ZipInfo(name.rstrip("/") + "/", date_time)
                info.external_attr = (stat.S_IFDIR | 0o755) << 16 | 0x10
                info.compress_type = zipfile.ZIP_STORED
                data = b""
            else:
                executable = os.stat(path).st_mode & stat.S_IXUSR
                info = zipfile.ZipInfo(name, date_time)
                info.external_attr = (stat.S_IFREG | (0o755 if executable else 0o644)) << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as source:
                    data = source.read()
            info.create_system = 3  # Unix, so that the modes are read
            archive.writestr(info, data, compresslevel=9)
    os.replace(partial, output)


if __name__ == "__main__":
    main()
