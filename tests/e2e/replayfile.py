"""Reads and writes the game's replay files, for the tests that edit one by hand: the header
fields, the inputs (step, action, phase), the ghost trace as raw bytes and, from version 3,
who played the run, its ticket and build; resealed with the checksum the game expects."""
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
        (self.version,) = struct.unpack_from("<H", data, 4)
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
        start = i
        samples, i = self._read_varint(data, i)
        i += 3 * samples
        self.ghost = data[start:i]
        self.origin, self.ticket, self.build = 0, "", ""
        if self.version >= 3:
            self.origin = data[i]
            n, i = self._read_varint(data, i + 1)
            self.ticket = data[i:i + n].decode("ascii")
            i += n
            self.build = data[i + 1:i + 1 + data[i]].decode("ascii")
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
        b = bytearray(self.head)
        b[self.flags_at] = self.flags
        b += _varint(len(self.events))
        last = 0
        for step, action, phase in self.events:
            b += _varint(step - last) + bytes([action | (phase << 5)])
            last = step
        b += self.ghost
        if self.version >= 3:
            t, n = self.ticket.encode("ascii"), self.build.encode("ascii")
            b += bytes([self.origin]) + _varint(len(t)) + t + bytes([len(n)]) + n
        return bytes(b) + struct.pack("<I", fnv32(b))


def load(path):
    with open(path, "rb") as f:
        return Replay(f.read())
