"""Reads and writes the game's replay files, for the tests that edit one by hand: every header
field by name, the inputs (step, action, phase), the ghost trace as raw bytes and, from version
3, who played the run, its ticket and build; resealed with the checksum the game expects. The
state hash is written back as it was read (an edit breaks its seal, as it should)."""
import struct

# The header after the magic, in file order: (name, struct format or "name" for a short string).
HEADER = [("version", "<H"), ("content", "<Q"), ("seed", "<i"), ("character", "name"),
          ("accessory", "<i"), ("theme", "name"), ("rule", "name"), ("powerup", "<i"),
          ("flags", "<B"), ("carried_speed", "<f"), ("since_powerup", "<f"),
          ("since_premium", "<f"), ("previous_segment", "<i"), ("score", "<i"),
          ("distance", "<f"), ("fruit", "<i"), ("premium", "<i"), ("state_hash", "<Q"),
          ("steps", "<I")]


def fnv32(b):
    h = 2166136261
    for x in b:
        h = ((h ^ x) * 16777619) & 0xFFFFFFFF
    return h


def _varint(v):
    out = bytearray()
    while v >= 0x80:
        out.append((v & 0x7F) | 0x80)
        v >>= 7
    out.append(v)
    return bytes(out)


class Replay:
    def __init__(self, data):
        self.raw = data
        i = 4
        for field, fmt in HEADER:
            if fmt == "name":
                n = data[i]
                setattr(self, field, data[i + 1:i + 1 + n].decode("latin-1"))
                i += 1 + n
            else:
                (value,) = struct.unpack_from(fmt, data, i)
                setattr(self, field, value)
                i += struct.calcsize(fmt)
        self.names = [self.character, self.theme, self.rule]
        count, i = self._read_varint(data, i)
        self.events = []
        step = 0
        for _ in range(count):
            delta, i = self._read_varint(data, i)
            step += delta
            self.events.append([step, data[i] & 0x1F, data[i] >> 5])
            i += 1
        start = i
        samples, i = self._read_varint(data, i)
        i += 3 * samples
        self.ghost = data[start:i]
        self.origin, self.ticket, self.build = 0, "", ""
        if self.version >= 3:
            self.origin = data[i]
            n, i = self._read_varint(data, i + 1)
            self.ticket = data[i:i + n].decode("latin-1")
            i += n
            self.build = data[i + 1:i + 1 + data[i]].decode("latin-1")
            i += 1 + data[i]
        assert i == len(data) - 4, "bytes left over in the replay"

    @staticmethod
    def _read_varint(b, i):
        v, shift = 0, 0
        while True:
            x = b[i]
            i += 1
            v |= (x & 0x7F) << shift
            shift += 7
            if not x & 0x80:
                return v, i

    def encode(self):
        b = bytearray(b"QMXR")
        for field, fmt in HEADER:
            value = getattr(self, field)
            if fmt == "name":
                s = value.encode("latin-1")
                b += bytes([len(s)]) + s
            else:
                b += struct.pack(fmt, value)
        b += _varint(len(self.events))
        last = 0
        for step, action, phase in self.events:
            b += _varint(step - last) + bytes([action | (phase << 5)])
            last = step
        b += self.ghost
        if self.version >= 3:
            t, n = self.ticket.encode("latin-1"), self.build.encode("latin-1")
            b += bytes([self.origin]) + _varint(len(t)) + t + bytes([len(n)]) + n
        return bytes(b) + struct.pack("<I", fnv32(b))


def load(path):
    with open(path, "rb") as f:
        return Replay(f.read())
