"""Binary particle files built field by field for the client tests, in either
word order, from values given as their 32-bit patterns so that not-a-number
payloads and signed zeros are exact; and the helpers the tests share."""

import csv
import ctypes
import io
import os
import shutil
import struct
import subprocess
import tempfile

MAGIC = 0x00010203


def bits(value):
    """The float32 bit pattern of a Python number."""
    return struct.unpack("<I", struct.pack("<f", value))[0]


NAN = 0x7FC00000
NAN_WITH_PAYLOAD = 0x7FC00001
NEGATIVE_NAN = 0xFFC00000
INFINITY = 0x7F800000
NEGATIVE_INFINITY = 0xFF800000
NEGATIVE_ZERO = 0x80000000
SMALLEST_SUBNORMAL = 0x00000001


def text80(text):
    assert len(text) <= 80
    return text + b"\0" * (80 - len(text))


def particle_file(labels, blocks, swapped=False):
    """labels: bytes each; blocks: (step, time bits, rows), each row the bit
    patterns of x, y, z and the values. Particles are numbered from 1."""
    word = ">I" if swapped else "<I"
    out = io.BytesIO()
    out.write(struct.pack(word, MAGIC))
    out.write(text80(b"VIDUVOZADIV"))
    out.write(struct.pack(word, 1) + struct.pack(word, 1) + struct.pack(word, len(labels)))
    for label in labels:
        out.write(text80(label))
    for step, time_bits, rows in blocks:
        out.write(struct.pack(word, step & 0xFFFFFFFF) + struct.pack(word, time_bits))
        out.write(struct.pack(word, len(rows)))
        for number, row in enumerate(rows, start=1):
            assert len(row) == 3 + len(labels)
            out.write(struct.pack(word, number))
            for value in row:
                out.write(struct.pack(word, value))
    return out.getvalue()


_libc = ctypes.CDLL(None)
_libc.strtof.restype = ctypes.c_float
_libc.strtof.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_char_p)]


def csv_float_bits(field):
    """The float32 a CSV field reads back to with strtof, as its bit pattern;
    the whole field must be the number."""
    raw = field.encode("ascii")
    end = ctypes.c_char_p()
    value = _libc.strtof(raw, ctypes.byref(end))
    assert raw and end.value == b"", f"not a whole number: {field!r}"
    return struct.unpack("<I", struct.pack("<f", value))[0]


def is_nan_bits(pattern):
    return (pattern & 0x7F800000) == 0x7F800000 and (pattern & 0x7FFFFF) != 0


def same_float(expected_bits, actual_bits):
    """Bit for bit, except that CSV writes every not-a-number as nan."""
    if is_nan_bits(expected_bits):
        return is_nan_bits(actual_bits)
    return expected_bits == actual_bits


def parse_csv(text):
    return list(csv.reader(io.StringIO(text, newline="")))


class Workspace:
    """A temporary folder, and the dump run inside it."""

    def __init__(self, dump):
        self.dump = dump
        self.folder = tempfile.mkdtemp(prefix="dump_clients_")

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as file:
            file.write(data)

    def run(self, *arguments):
        return subprocess.run([self.dump, *arguments], cwd=self.folder, capture_output=True,
                              check=False)

    def csv_rows(self, file_name, block):
        result = self.run(file_name, "--csv", str(block))
        assert result.returncode == 0, result.stderr
        return parse_csv(result.stdout.decode("latin-1"))
