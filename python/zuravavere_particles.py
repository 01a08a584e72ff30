"""Read the binary particle files that ``zuravavere`` writes, as numpy arrays.

A file is a header naming the variables, then one block per step: its step
number, its TIME, its particle count and one fixed-size record per particle
(particle number, x, y, z, one real per variable). ``read`` maps the whole
file into memory once and walks the block headers, 12 bytes per block, so
opening takes the same time whatever the size of the records; each block's
``particles`` is a structured array over the mapped bytes, in the file's byte
order, read from disk only when it is used::

    import zuravavere_particles as zp

    particles = zp.read("run__bin.ztp")
    block = particles.blocks[0]
    block.step, block.time, block.particles["x"]

    table = zp.to_dataframe("run__bin.ztp")   # needs pandas

A file that is not a valid particle file raises ``ParticleFileError`` (a
``ValueError``) naming the byte offset of the field where the fault shows, in
the words ``zuravavere-dump`` uses.

Only numpy is needed; pandas is imported by ``to_dataframe`` alone.
"""

from __future__ import annotations

import mmap
import os
import stat
import struct
from dataclasses import dataclass
from typing import List, Sequence, Tuple

import numpy as np

__all__ = [
    "Block",
    "ParticleFile",
    "ParticleFileError",
    "RESERVED_FIELD_NAMES",
    "field_names",
    "read",
    "shown_name",
    "to_dataframe",
]

MAGIC = 0x00010203
WORD_SIZE = 4
TEXT_FIELD_SIZE = 80
# Magic, format name, major and minor version, variable count.
HEADER_FIXED_SIZE = 4 * WORD_SIZE + TEXT_FIELD_SIZE
# Step number, TIME, particle count.
BLOCK_LEADING_SIZE = 3 * WORD_SIZE
# The most variables a file holds, as the converter writes no more.
MAX_VARIABLES = 65536

# The record's own fields and the columns to_dataframe puts before them: a
# variable of one of these names gets a suffix.
RESERVED_FIELD_NAMES = ("number", "x", "y", "z", "block", "step", "time")


class ParticleFileError(ValueError):
    """Bytes that do not make a binary particle file.

    ``offset`` is the byte offset of the field where the fault shows; the
    message ends with "at byte OFFSET", as zuravavere-dump words it.
    """

    def __init__(self, path: str, what: str, offset: int) -> None:
        super().__init__(f"{path}: {what} at byte {offset}")
        self.path = path
        self.what = what
        self.offset = offset


@dataclass(frozen=True, eq=False)
class Block:
    """One step block.

    ``particles`` is a structured array (fields ``number``, ``x``, ``y``,
    ``z``, then one per variable) mapped over the block's records: not a
    copy. ``offset`` is where the block starts in the file. Blocks compare
    by identity, as arrays have no single truth value.
    """

    index: int
    step: int
    time: float
    particles: np.ndarray
    offset: int

    @property
    def particle_count(self) -> int:
        return len(self.particles)

    def __repr__(self) -> str:
        return (
            f"Block(index={self.index}, step={self.step}, time={self.time!r}, "
            f"particle_count={self.particle_count}, offset={self.offset})"
        )


@dataclass(frozen=True, eq=False)
class ParticleFile:
    """A binary particle file: its header and its blocks in file order.

    ``names`` are the variable names as zuravavere-dump shows them (see
    ``shown_name()``): ``'caf\\xE9'`` for the stored bytes ``b'caf\\xe9  '``;
    ``raw_names`` are the stored bytes themselves, up to the first zero byte
    of each 80-byte field. The record fields of the variables are
    ``field_names``: ``names`` with a suffix where one would clash (see
    ``field_names()``). ``byte_order`` is ``'<'`` for a plain file, ``'>'``
    for one written with ``-s``.
    """

    path: str
    byte_order: str
    format_name: bytes
    major_version: int
    minor_version: int
    raw_names: Tuple[bytes, ...]
    names: Tuple[str, ...]
    field_names: Tuple[str, ...]
    dtype: np.dtype
    blocks: Tuple[Block, ...]
    size: int

    @property
    def particle_count(self) -> int:
        return sum(len(block.particles) for block in self.blocks)

    def __repr__(self) -> str:
        # A summary: the arrays of thousands of blocks are no use in a repr.
        return (
            f"ParticleFile(path={self.path!r}, byte_order={self.byte_order!r}, "
            f"names={self.names!r}, blocks={len(self.blocks)}, "
            f"particle_count={self.particle_count})"
        )


def shown_name(stored: bytes) -> str:
    """A stored variable name as zuravavere-dump shows it in every output.

    The text up to the first zero byte, without trailing blanks (spaces;
    leading and inner blanks stay), with every byte that is not part of a
    valid UTF-8 character and every control byte (0x00-0x1F, 0x7F) as
    ``\\xHH`` in upper-case hex; valid UTF-8 and a backslash stay as they
    are. ``b'caf\\xe9  '`` shows as ``'caf\\xE9'``, ``b'tab\\there'`` as
    ``'tab\\x09here'``.
    """
    text = _text_field(stored).rstrip(b" ").decode("utf-8", "surrogateescape")
    return "".join(_shown_character(character) for character in text)


def _shown_character(character: str) -> str:
    code = ord(character)
    # surrogateescape turns each byte that is not part of a valid UTF-8
    # character into U+DC80-U+DCFF, which valid UTF-8 never decodes to.
    if 0xDC80 <= code <= 0xDCFF:
        return f"\\x{code - 0xDC00:02X}"
    if code < 0x20 or code == 0x7F:
        return f"\\x{code:02X}"
    return character


def field_names(names: Sequence[str]) -> List[str]:
    """The record field names for the variable NAMES, in order.

    A name equal to one of RESERVED_FIELD_NAMES or to an earlier field name
    gets the first free suffix of ``_2``, ``_3``, ...: ``["x", "p", "p"]``
    gives ``["x_2", "p", "p_2"]``.
    """
    taken = set(RESERVED_FIELD_NAMES)
    # A name's search resumes after the suffix it last gave: the names passed
    # on the way stay taken, so many repeats of a name take linear time.
    next_suffix = {}
    fields = []
    for name in names:
        field = name
        if field in taken:
            suffix = next_suffix.get(name, 2)
            field = f"{name}_{suffix}"
            while field in taken:
                suffix += 1
                field = f"{name}_{suffix}"
            next_suffix[name] = suffix + 1
        taken.add(field)
        fields.append(field)
    return fields


def _text_field(field: bytes) -> bytes:
    zero = field.find(b"\0")
    return field if zero < 0 else field[:zero]


def _record_dtype(byte_order: str, variable_fields: Sequence[str]) -> np.dtype:
    integer = np.dtype(byte_order + "i4")
    real = np.dtype(byte_order + "f4")
    names = ["number", "x", "y", "z", *variable_fields]
    formats = [integer] + [real] * (len(names) - 1)
    offsets = [WORD_SIZE * i for i in range(len(names))]
    return np.dtype(
        {"names": names, "formats": formats, "offsets": offsets, "itemsize": WORD_SIZE * len(names)}
    )


class _Header:
    """What the header holds, and where the first block starts."""

    def __init__(self, path: str, file, size: int) -> None:
        def cut_short(field: str, offset: int) -> ParticleFileError:
            return ParticleFileError(path, f"truncated: {field} is cut short", offset)

        fixed = file.read(HEADER_FIXED_SIZE)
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
        self.format_name = _text_field(fixed[WORD_SIZE : WORD_SIZE + TEXT_FIELD_SIZE])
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
        stored = file.read(TEXT_FIELD_SIZE * count)
        self.raw_names = tuple(
            _text_field(stored[i : i + TEXT_FIELD_SIZE])
            for i in range(0, len(stored), TEXT_FIELD_SIZE)
        )
        self.end = HEADER_FIXED_SIZE + TEXT_FIELD_SIZE * count


def _walk_blocks(path: str, file, size: int, start: int, record_size: int, byte_order: str):
    """(index, offset, step, time, count) of each block, from its 12 leading
    bytes alone: the records are passed over by seeking."""
    leading = struct.Struct(byte_order + "ifi")
    fields = ("step number", "TIME", "particle count")
    offset = start
    index = 0
    while offset < size:
        file.seek(offset)
        words = file.read(BLOCK_LEADING_SIZE)
        if len(words) < BLOCK_LEADING_SIZE:
            field = fields[len(words) // WORD_SIZE]
            raise ParticleFileError(
                path,
                f"truncated: block {index}'s {field} is cut short",
                offset + WORD_SIZE * (len(words) // WORD_SIZE),
            )
        step, time, count = leading.unpack(words)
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
        yield index, offset, step, time, count
        offset = records_start + count * record_size
        index += 1


def _advise(file, advice: str) -> None:
    # posix_fadvise is missing on some systems; it is only a hint.
    if hasattr(os, "posix_fadvise"):
        os.posix_fadvise(file.fileno(), 0, 0, getattr(os, advice))


def read(path: os.PathLike | str) -> ParticleFile:
    """Open the binary particle file at PATH (a regular file).

    Returns a ParticleFile whose blocks' arrays are memory maps of the file:
    nothing of the records is read until it is used, and the mapping lives as
    long as any array over it. Raises ParticleFileError (a ValueError) for
    bytes that are not a valid particle file, OSError when the file cannot be
    opened or mapped.
    """
    name = os.fspath(path)
    with open(name, "rb", buffering=0) as file:
        status = os.fstat(file.fileno())
        if not stat.S_ISREG(status.st_mode):
            raise ValueError(f"{name}: not a regular file: a particle file is read through a map")
        size = status.st_size
        # The walk reads 12 bytes a block, far apart: read-ahead would only
        # bring in records. The map shares the descriptor's read-ahead state,
        # so it is set back once the walk is done.
        _advise(file, "POSIX_FADV_RANDOM")
        header = _Header(name, file, size)
        names = tuple(shown_name(raw) for raw in header.raw_names)
        fields = tuple(field_names(names))
        dtype = _record_dtype(header.byte_order, fields)
        found = list(_walk_blocks(name, file, size, header.end, dtype.itemsize, header.byte_order))
        _advise(file, "POSIX_FADV_NORMAL")
        # A valid file is never empty, so there is always something to map.
        # The map holds its own descriptor: the file may be closed.
        mapped = mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ)

    blocks = tuple(
        Block(
            index=index,
            step=step,
            time=time,
            particles=np.frombuffer(
                mapped, dtype=dtype, count=count, offset=offset + BLOCK_LEADING_SIZE
            ),
            offset=offset,
        )
        for index, offset, step, time, count in found
    )
    return ParticleFile(
        path=name,
        byte_order=header.byte_order,
        format_name=header.format_name,
        major_version=header.major_version,
        minor_version=header.minor_version,
        raw_names=header.raw_names,
        names=names,
        field_names=fields,
        dtype=dtype,
        blocks=blocks,
        size=size,
    )


def to_dataframe(path: os.PathLike | str):
    """Every particle of the file at PATH in one pandas DataFrame.

    Columns ``block`` (index from 0), ``step`` and ``time`` (the block's TIME),
    then the record fields: ``number``, ``x``, ``y``, ``z`` and one per
    variable, named as in ``read(PATH).field_names``. Values are copied once
    into native byte order; raises as ``read`` does.
    """
    import pandas as pd

    particles = read(path)
    blocks = particles.blocks
    counts = np.array([len(block.particles) for block in blocks], dtype=np.int64)
    total = int(counts.sum())
    columns = {
        "block": np.repeat(np.arange(len(blocks), dtype=np.int64), counts),
        "step": np.repeat(np.array([block.step for block in blocks], dtype=np.int32), counts),
        "time": np.repeat(np.array([block.time for block in blocks], dtype=np.float32), counts),
    }
    ends = np.cumsum(counts)
    for field in particles.dtype.names:
        column = np.empty(total, dtype=particles.dtype[field].newbyteorder("="))
        for block, end, count in zip(blocks, ends, counts):
            column[end - count : end] = block.particles[field]
        columns[field] = column
    return pd.DataFrame(columns)
