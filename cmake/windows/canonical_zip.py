"""canonical_zip.py ZIP ROOT [FILE...]: writes ZIP from the files under ROOT (or the FILEs, relative to it),
sorted by name, dated SOURCE_DATE_EPOCH, mode 0755 for programs and 0644 for the rest, no owner and no extra
field, so that the same files make the same bytes whatever the file system, the umask and the user."""
import os
import sys
import time
import zipfile


def members(root, names):
    if names:
        return sorted(names)
    found = []
    for folder, _, files in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/") for name in files]
    return sorted(found)


def main(zip_path, root, *names):
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", time.time()))
    # The zip format starts in 1980 and counts local time: the epoch is written as UTC.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    partial = zip_path + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in members(root, names):
            path = os.path.join(root, name)
            entry = zipfile.ZipInfo(name, stamp)
            entry.create_system = 3
            mode = 0o755 if name.endswith(".exe") else 0o644
            entry.external_attr = (0o100000 | mode) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as source:
                archive.writestr(entry, source.read(), compresslevel=9)
    os.replace(partial, zip_path)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
