"""Reads and writes the game's replay files, for the tests that edit one by hand: the header
fields, the inputs (step, action, phase) and the ghost trace as raw bytes, resealed with the
checksum the game expects."""
import struct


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
        i = 6 + 8
        (self.seed,) = struct.unpack_from("<i", data, i)
        i += 4
        self.names = []
        for field in ("character", "accessory", "theme", "rule"):
            if field == "accessory":
                i += 4
                continue
            n = data[i]
            self.names.append(data[i + 1:i + 1 + n].decode())
            i += 1 + n
        self.flags_at = i + 4  # after the power-up: bit 0 Assist, bit 1 coached
        self.flags = data[self.flags_at]
        i += 4 + 1 + 16  # power-up, flags, what the track carried over
        self.score, self.distance, self.fruit, self.premium, self.state_hash, self.steps = \
            struct.unpack_from("<ifiiQI", data, i)
        i += 28
        self.head = data[:i]
        count, i = self._read_varint(data, i)
        self.events = []
        step = 0
        for _ in range(count):
            delta, i = self._read_varint(data, i)
            step += delta
            self.events.append([step, data[i] & 0x1F, data[i] >> 5])
            i += 1
        self.ghost = data[i:-4]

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
        b = bytearray(self.head)
        b[self.flags_at] = self.flags
        b += _varint(len(self.events))
        last = 0
        for step, action, phase in self.events:
            b += _varint(step - last) + bytes([action | (phase << 5)])
            last = step
        b += self.ghost
        return bytes(b) + struct.pack("<I", fnv32(b))


def load(path):
    with open(path, "rb") as f:
        return Replay(f.read())
