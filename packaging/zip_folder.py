#!/usr/bin/env python3
"""Zips one folder the same way wherever and whenever it is built: members
in sorted order, fixed modes, no owners, and every member dated to
SOURCE_DATE_EPOCH both ways a zip can carry a time.

A zip's own date is a local time with no time zone: unzipped in New York,
a member written in UTC would get a time five hours late.  So each member
also carries the extended-timestamp field (0x5455) with its modification
time in UTC, which Info-ZIP's unzip, 7-Zip and others prefer; the DOS date
is the same moment in UTC, for the tools that read only that.

usage: zip_folder.py PARENT FOLDER OUT.zip   (FOLDER is a name in PARENT)
"""
import os
import stat
import struct
import sys
import time
import zipfile


def members(parent, folder):
    """The folder and everything in it, as paths relative to PARENT, in the
    order that `find | sort` gives in the C locale."""
    found = [folder]
    for root, dirs, files in os.walk(os.path.join(parent, folder)):
        relative = os.path.relpath(root, parent)
        found += [os.path.join(relative, name) for name in dirs + files]
    return sorted(found, key=lambda path: path.encode("utf-8"))


def entry(name, is_dir, mode, when):
    info = zipfile.ZipInfo(name + "/" if is_dir else name, date_time=time.gmtime(when)[:6])
    info.create_system = 3  # Unix, so that the modes below are read
    kind = stat.S_IFDIR if is_dir else stat.S_IFREG
    info.external_attr = ((kind | mode) << 16) | (0x10 if is_dir else 0)
    # Extended timestamp: flags 1 (modification time only), seconds in UTC.
    info.extra = struct.pack("<HHBI", 0x5455, 5, 1, when)
    info.compress_type = zipfile.ZIP_STORED if is_dir else zipfile.ZIP_DEFLATED
    return info


def main(parent, folder, out):
    when = int(os.environ["SOURCE_DATE_EPOCH"])
    with zipfile.ZipFile(out, "w", compresslevel=9) as archive:
        for name in members(parent, folder):
            path = os.path.join(parent, name)
            is_dir = os.path.isdir(path)
            mode = 0o755 if is_dir or os.access(path, os.X_OK) else 0o644
            if is_dir:
                archive.writestr(entry(name, True, mode, when), b"")
            else:
                with open(path, "rb") as f:
                    archive.writestr(entry(name, False, mode, when), f.read())


if __name__ == "__main__":
    if len(sys.argv) != 4 or "SOURCE_DATE_EPOCH" not in os.environ:
        sys.exit(__doc__)
    main(*sys.argv[1:])
