#!/usr/bin/env python3
"""package_dates.py EPOCH PACKAGE...: fails unless every date in each .deb (its ar members, control and data entries)
and each .zip (its entries) is EPOCH, the sources' date, and never the time of the build."""
import io
import sys
import tarfile
import time
import zipfile


def deb_dates(path):
    with open(path, "rb") as deb:
        data = deb.read()
    if not data.startswith(b"!<arch>\n"):
        yield "the ar archive", None
        return
    offset = 8
    while offset + 60 <= len(data):
        header = data[offset:offset + 60]
        name = header[:16].decode().strip()
        size = int(header[48:58])
        yield f"member {name}", int(header[16:28])
        body = data[offset + 60:offset + 60 + size]
        if name.startswith(("control.tar", "data.tar")):
            with tarfile.open(fileobj=io.BytesIO(body)) as tar:
                for entry in tar:
                    yield f"{name}:{entry.name}", int(entry.mtime)
        offset += 60 + size + size % 2


def zip_dates(path, epoch):
    # A zip entry keeps local time to the even second: the epoch as written in UTC.
    expected = time.gmtime(epoch - epoch % 2)[:6]
    with zipfile.ZipFile(path) as archive:
        for entry in archive.infolist():
            yield entry.filename, epoch if entry.date_time == expected else entry.date_time


def main(epoch, *packages):
    epoch = int(epoch)
    wrong = 0
    for package in packages:
        dates = zip_dates(package, epoch) if package.endswith(".zip") else deb_dates(package)
        others = [(what, date) for what, date in dates if date != epoch]
        for what, date in others[:3]:
            print(f"FAIL: {package}: {what} is dated {date}, not {epoch}", file=sys.stderr)
        if len(others) > 3:
            print(f"FAIL: {package}: and {len(others) - 3} more dates", file=sys.stderr)
        wrong += len(others)
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main(*sys.argv[1:])
