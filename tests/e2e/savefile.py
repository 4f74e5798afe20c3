"""save.bin written from a profile dict laid out as `qmx profile show` prints it (the file's
own table: little-endian, 7-bit string lengths), for tests that start from a given profile."""
import struct


def encode_save(p, tail=b""):
    """The other direction, from the same table: a profile dict (as parse_save gives) to bytes."""
    def i32(v):
        return struct.pack("<i", v)

    def f32(v):
        return struct.pack("<f", v)

    def string(text):
        b, n, out = text.encode("utf-8"), 0, bytearray()
        n = len(b)
        while n >= 0x80:
            out.append((n & 0x7F) | 0x80)
            n >>= 7
        out.append(n)
        return bytes(out) + b

    def strings(items):
        return i32(len(items)) + b"".join(string(x) for x in items)

    b = i32(p["version"]) + i32(p["coins"]) + i32(len(p["consumables"]))
    b += b"".join(i32(c["type"]) + i32(c["count"]) for c in p["consumables"])
    b += strings(p["characters"]) + i32(p["usedCharacter"])
    b += strings(p["characterAccessories"]) + strings(p["themes"]) + i32(p["usedTheme"])
    b += i32(p["premium"]) + i32(len(p["highscores"]))
    b += b"".join(string(h["name"]) + i32(h["score"]) for h in p["highscores"])
    b += i32(len(p["missions"]))
    b += b"".join(i32(m["type"]) + f32(m["progress"]) + f32(m["max"]) + i32(m["reward"])
                  for m in p["missions"])
    b += string(p["previousName"]) + (b"\x01" if p["licenceAccepted"] else b"\x00")
    b += f32(p["masterVolume"]) + f32(p["musicVolume"]) + f32(p["masterSFXVolume"])
    return b + i32(p["ftueLevel"]) + i32(p["rank"]) + tail
