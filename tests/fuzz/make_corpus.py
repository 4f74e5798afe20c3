#!/usr/bin/env python3
"""Writes the seed inputs of a fuzz target into a folder: `make_corpus.py KIND FOLDER`.
profile: whole save files of several versions, with and without a tail, and broken ones;
json: content files (templates and scenes, with components, comments and odd numbers);
font: a tiny TrueType font of our own (a simple and a composite glyph) and cuts of it;
script: input scripts with every command;
replay: replay files (with inputs of every kind and phase, a ghost trace) and cuts of one."""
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


def tiny_font():
    """A TrueType font with three glyphs: none, a triangle 'A' and 'B' made of 'A' moved."""
    def u16(v):
        return struct.pack(">H", v & 0xFFFF)

    def s16(v):
        return struct.pack(">h", v)

    def u32(v):
        return struct.pack(">I", v)

    head = (u32(0x00010000) + u32(0x00010000) + u32(0) + u32(0x5F0F3CF5) + u16(0) + u16(1000) +
            b"\0" * 16 + s16(0) + s16(0) + s16(600) + s16(700) + u16(0) + u16(8) + s16(2) +
            s16(0) + s16(0))
    hhea = (u32(0x00010000) + s16(800) + s16(-200) + s16(0) + u16(600) + s16(0) + s16(0) +
            s16(600) + s16(1) + s16(0) + s16(0) + b"\0" * 8 + s16(0) + u16(3))
    maxp = u32(0x00005000) + u16(3)
    hmtx = (u16(600) + s16(0)) * 3
    triangle = (s16(1) + s16(0) + s16(0) + s16(500) + s16(700) + u16(2) + u16(0) + b"\x01" * 3 +
                s16(0) + s16(250) + s16(250) + s16(0) + s16(700) + s16(-700))
    triangle += b"\0" * (len(triangle) % 2)
    composite = s16(-1) + s16(100) + s16(0) + s16(600) + s16(700) + u16(3) + u16(1) + s16(100) + s16(0)
    glyf = triangle + composite
    loca = u16(0) + u16(0) + u16(len(triangle) // 2) + u16(len(glyf) // 2)
    fmt4 = (u16(4) + u16(32) + u16(0) + u16(4) + u16(4) + u16(1) + u16(0) + u16(0x42) +
            u16(0xFFFF) + u16(0) + u16(0x41) + u16(0xFFFF) + u16(1 - 0x41) + u16(1) + u16(0) +
            u16(0))
    cmap = u16(0) + u16(1) + u16(3) + u16(1) + u32(12) + fmt4
    tables = sorted({"cmap": cmap, "glyf": glyf, "head": head, "hhea": hhea, "hmtx": hmtx,
                     "loca": loca, "maxp": maxp}.items())
    offset = 12 + 16 * len(tables)
    directory, body = b"", b""
    for tag, data in tables:
        directory += tag.encode() + u32(0) + u32(offset + len(body)) + u32(len(data))
        body += data + b"\0" * ((4 - len(data) % 4) % 4)
    return u32(0x00010000) + u16(len(tables)) + u16(0) + u16(0) + u16(0) + directory + body


JSON_SEEDS = {
    "template": b"""{
  // a comment
  "name": "Segment", "tag": "T", "layer": 3, "active": true,
  "position": [0, 1.5, -2e3], "rotation": [0, 90, 0], "scale": [1, 1, 1],
  "components": [{"type": "Spawner", "count": 7, "label": "x", "colour": "#ff000080",
                  "target": "end", "slots": [{"offset": 2.5, "spot": "end"}]}],
  "children": [{"name": "Start"}, {"name": "End", "id": "end", "position": [0, 0, 20]}]
}""",
    "scene": b'{"entities": [{"name": "A", "children": [{"name": "B", "template": "X"}]},'
             b' {"name": "C", "components": [{"type": "Spawner", "enabled": false}]}]}',
    "numbers": b'{"position": [1e308, -0.0, 12345678901234567890], "scale": [1e-400, 2, 3]}',
    "deep": b"{\"children\": [" * 40 + b"{}" + b"]}" * 40,
    "bad": b'{"name": "R", "components": [{"type": "Spawner", "count": "many"}], "x": /* */ 1',
}

SCRIPT_SEEDS = {
    "all": b"""# every command
@1 tap
+2 tap 100 200
+1 swipe left
+1 swipe up 350.5
+1 key space
+1 hold down 12
+1 press Run!
+1 press? "Watch replay"
+1 text "Zo\\"e"
+1 set MusicSlider -12.5
+1 wait-state Loadout 10
+1 wait-scene Qmx_Main
+3 quit
""",
    "bad": b"@1 wait-state Loadout inf\n@2 swipe left nan\n",
}

def fnv32(b):
    h = 2166136261
    for x in b:
        h = ((h ^ x) * 16777619) & 0xFFFFFFFF
    return h


def varint(v):
    out = bytearray()
    while v >= 0x80:
        out.append((v & 0x7F) | 0x80)
        v >>= 7
    out.append(v)
    return bytes(out)


def replay(events=((0, 6, 0), (30, 0, 2), (31, 2, 2), (90, 8, 3), (400, 10, 1)), ghost=3,
           steps=600, version=1, origin=1, ticket=b"", build=b"0123456789ab"):
    def name(s):
        return bytes([len(s)]) + s.encode()
    b = b"QMXR" + struct.pack("<HQi", version, 0x1234, 77) + name("Redmond") + i32(0)
    b += name("Day") + name("Normal") + i32(-1) + b"\x00" + f32(5.0) + f32(3.5) + f32(20.0)
    b += i32(2) + i32(900) + f32(321.5) + i32(40) + i32(1) + struct.pack("<QI", 0xabc, steps)
    b += varint(len(events))
    last = 0
    for step, action, phase in events:
        b += varint(step - last) + bytes([action | (phase << 5)])
        last = step
    b += varint(ghost) + b"".join(struct.pack("<HB", 1500 * (i > 0), 1 | (i % 2) << 2)
                                  for i in range(ghost))
    if version >= 3:  # who played it, the board's ticket, the build
        b += bytes([origin]) + varint(len(ticket)) + ticket + bytes([len(build)]) + build
    return b + struct.pack("<I", fnv32(b))


font = tiny_font()
good_replay = replay()
kinds = {
    "profile": None,
    "json": JSON_SEEDS,
    "font": {"tiny": font, "cut_directory": font[:40], "cut_glyphs": font[:-30]},
    "script": SCRIPT_SEEDS,
    "replay": {"run": good_replay, "no_inputs": replay(events=(), ghost=0),
               "version2": replay(version=2), "cut": good_replay[:40],
               "long_gap": replay(events=((0, 2, 1), (400000, 9, 2)), steps=400000),
               "version3": replay(version=3),
               "version3_ticket": replay(version=3, origin=0, ticket=b"t" * 300, build=b"dev"),
               "version3_bot": replay(version=3, origin=2, ghost=0, events=()),
               "version3_endless": replay(version=3, events=((0, 6, 0),), steps=0xFFFFFFF0)},
}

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

kind, folder = (sys.argv[1], sys.argv[2]) if len(sys.argv) > 2 else ("profile", sys.argv[1])
if kinds[kind] is not None:
    seeds = kinds[kind]
shutil.rmtree(folder, ignore_errors=True)
os.makedirs(folder)
for name, data in seeds.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
