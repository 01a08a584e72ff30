"""The layout of a binary particle file: the header, the blocks' leading
words and the record, and the faults a file's bytes can show.

A file is a header naming the variables, then one block per step: its step
number, its TIME, its particle count (the 12 leading bytes) and one
fixed-size record per particle (particle number, x, y, z, one real per
variable), all in one byte order.
"""

from __future__ import annotations

import os
import struct
from typing import Iterator, NamedTuple, Sequence

import numpy as np

from ._names import text_field

MAGIC = 0x00010203
WORD_SIZE = 4
TEXT_FIELD_SIZE = 80
# Magic, format name, major and minor version, variable count.
HEADER_FIXED_SIZE = 4 * WORD_SIZE + TEXT_FIELD_SIZE
# Step number, TIME, particle count.
BLOCK_LEADING_SIZE = 3 * WORD_SIZE
# The most variables a file holds, as the converter writes no more.
MAX_VARIABLES = 65536


class ParticleFileError(ValueError):
    """Bytes that do not make a binary particle file, or a file that changed
    under the session that read it.

    ``offset`` is the byte offset of the field where the fault shows; the
    message ends with "at byte OFFSET", as zuravavere-dump words it.
    """

    def __init__(self, path: str, what: str, offset: int) -> None:
        super().__init__(f"{path}: {what} at byte {offset}")
        self.path = path
        self.what = what
        self.offset = offset


def record_dtype(byte_order: str, variable_fields: Sequence[str]) -> np.dtype:
    """The structured dtype of one record, in the file's byte order."""
    integer = np.dtype(byte_order + "i4")
    real = np.dtype(byte_order + "f4")
    names = ["number", "x", "y", "z", *variable_fields]
    formats = [integer] + [real] * (len(names) - 1)
    offsets = [WORD_SIZE * i for i in range(len(names))]
    return np.dtype(
        {"names": names, "formats": formats, "offsets": offsets, "itemsize": WORD_SIZE * len(names)}
    )


class Header:
    """What the header holds, and where the first block starts."""

    def __init__(self, path: str, fd: int, size: int) -> None:
        def cut_short(field: str, offset: int) -> ParticleFileError:
            return ParticleFileError(path, f"truncated: {field} is cut short", offset)

        fixed = os.pread(fd, HEADER_FIXED_SIZE, 0)
        if len(fixed) < WORD_SIZE:
            held = "empty" if not fixed else f"{len(fixed)} bytes"
            raise ParticleFileError(path, f"not a binary particle file ({held})", 0)
        for order in ("<", ">"):
            if struct.unpack_from(order + "I", fixed)[0] == MAGIC:
                self.byte_order = order
                break
        else:
            raise ParticleFileError(path, "not a binary particle file (bad magic)", 0)

        fields = (
            ("the format name", TEXT_FIELD_SIZE),
            ("the major version", WORD_SIZE),
            ("the minor version", WORD_SIZE),
            ("the variable count", WORD_SIZE),
        )
        offset = WORD_SIZE
        for field, length in fields:
            if len(fixed) < offset + length:
                raise cut_short(field, offset)
            offset += length
        self.format_name = text_field(fixed[WORD_SIZE : WORD_SIZE + TEXT_FIELD_SIZE])
        self.major_version, self.minor_version, count = struct.unpack_from(
            self.byte_order + "3i", fixed, WORD_SIZE + TEXT_FIELD_SIZE
        )
        if count < 0:
            raise ParticleFileError(
                path, f"negative variable count ({count})", HEADER_FIXED_SIZE - WORD_SIZE
            )
        # A sparse file backs any count: refused before any name is read.
        if count > MAX_VARIABLES:
            raise ParticleFileError(
                path,
                f"too many variables ({count}, at most {MAX_VARIABLES})",
                HEADER_FIXED_SIZE - WORD_SIZE,
            )
        # The size tells how many names the file holds before any is read, so
        # a count the file is too short for costs no memory it does not back.
        held = (size - HEADER_FIXED_SIZE) // TEXT_FIELD_SIZE
        if held < count:
            raise cut_short(
                f"variable name {held + 1} of {count}", HEADER_FIXED_SIZE + TEXT_FIELD_SIZE * held
            )
        stored = os.pread(fd, TEXT_FIELD_SIZE * count, HEADER_FIXED_SIZE)
        if len(stored) < TEXT_FIELD_SIZE * count:
            held = len(stored) // TEXT_FIELD_SIZE
            raise cut_short(
                f"variable name {held + 1} of {count}", HEADER_FIXED_SIZE + TEXT_FIELD_SIZE * held
            )
        self.raw_names = tuple(
            text_field(stored[i : i + TEXT_FIELD_SIZE])
            for i in range(0, len(stored), TEXT_FIELD_SIZE)
        )
        self.end = HEADER_FIXED_SIZE + TEXT_FIELD_SIZE * count


class BlockHeading(NamedTuple):
    """A block as its 12 leading bytes tell it, and where it lies."""

    index: int
    offset: int
    step: int
    time: float
    count: int
    # The leading bytes as stored: each later read of the block compares them.
    leading: bytes


def walk_blocks(
    path: str, fd: int, size: int, start: int, record_size: int, byte_order: str
) -> Iterator[BlockHeading]:
    """Each block from its 12 leading bytes alone: the records are passed
    over, never read."""
    leading_words = struct.Struct(byte_order + "ifi")
    fields = ("step number", "TIME", "particle count")
    offset = start
    index = 0
    while offset < size:
        words = os.pread(fd, BLOCK_LEADING_SIZE, offset)
        if len(words) < BLOCK_LEADING_SIZE:
            field = fields[len(words) // WORD_SIZE]
            raise ParticleFileError(
                path,
                f"truncated: block {index}'s {field} is cut short",
                offset + WORD_SIZE * (len(words) // WORD_SIZE),
            )
        step, time, count = leading_words.unpack(words)
        count_offset = offset + 2 * WORD_SIZE
        if count < 0:
            raise ParticleFileError(
                path, f"block {index} has a negative particle count ({count})", count_offset
            )
        records_start = offset + BLOCK_LEADING_SIZE
        if (size - records_start) // record_size < count:
            raise ParticleFileError(
                path,
                f"block {index} announces {count} particles, more than the file holds",
                count_offset,
            )
        yield BlockHeading(index, offset, step, time, count, words)
        offset = records_start + count * record_size
        index += 1
