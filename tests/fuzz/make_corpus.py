#!/usr/bin/env python3
"""Writes the seed inputs of the profile reader's fuzz target into the folder argv[1]:
whole files of several versions, with and without a tail, and a few broken ones."""
import os
import shutil
import struct
import sys


def i32(v):
    return struct.pack("<i", v)


def f32(v):
    return struct.pack("<f", v)


def string(s):
    b = s.encode("utf-8")
    n, out = len(b), bytearray()
    while True:
        low, n = n & 0x7F, n >> 7
        out.append(low | (0x80 if n else 0))
        if not n:
            return bytes(out) + b


def strings(items):
    return i32(len(items)) + b"".join(string(s) for s in items)


def profile(version=10, missions=((0, 120.5, 500.0, 1), (3, 0.0, 150.0, 4)), tail=b""):
    b = i32(version) + i32(321)
    b += i32(2) + i32(1) + i32(3) + i32(4) + i32(1)
    b += strings(["Redmond", "Trïke 🦖"]) + i32(1)
    b += strings(["Redmond:Hat"]) + strings(["Day", "Night"]) + i32(0)
    if version >= 2:
        b += i32(9)
    if version >= 3:
        b += i32(2) + string("Zoë") + i32(800) + string("n" * 200) + i32(12)
    if version >= 4:
        b += i32(len(missions)) + b"".join(i32(k) + f32(p) + f32(m) + i32(r)
                                           for k, p, m, r in missions)
    if version >= 7:
        b += string("Redmond")
    if version >= 8:
        b += b"\x01"
    if version >= 9:
        b += f32(-3.4028235e38) + f32(-6.5) + f32(0.0)
    if version >= 10:
        b += i32(1) + i32(2)
    return b + tail


seeds = {
    "v10": profile(),
    "v10_tail": profile(tail=b"\xde\xad\xbe\xef"),
    "v11": profile(version=11, tail=b"\x00" * 9),
    "v9": profile(version=9),
    "v6": profile(version=6),
    "v5": profile(version=5),
    "v1": profile(version=1),
    "cut": profile()[:37],
    "bad_mission": profile(missions=((7, 0.0, 1.0, 1),)),
    "empty": b"",
}

folder = sys.argv[1]
shutil.rmtree(folder, ignore_errors=True)
os.makedirs(folder)
for name, data in seeds.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
