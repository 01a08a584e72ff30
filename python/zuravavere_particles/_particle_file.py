"""read(): a file's header and blocks, each block's records read when first
used, and the choice of blocks by index or step."""

from __future__ import annotations

import mmap as _mmap
import numbers
import operator
import os
import stat
import weakref
from dataclasses import dataclass, field
from typing import Iterable, List, Optional, Sequence, Tuple, Union

import numpy as np

from ._layout import BLOCK_LEADING_SIZE, BlockHeading, Header, record_dtype, walk_blocks
from ._names import field_names, shown_name
from ._records import RecordSource

# How many block indices or steps a message lists before it counts the rest.
LISTED_AT_MOST = 10

Selection = Union[int, Iterable[int], None]


class StepError(LookupError):
    """A step that no block holds, or that several hold where one was asked.

    ``steps`` are the steps asked for that are missing (or the one that is
    held several times), ``blocks`` the indices of the blocks that hold it
    (empty when none does).
    """

    def __init__(self, message: str, steps: Tuple[int, ...], blocks: Tuple[int, ...]) -> None:
        super().__init__(message)
        self.steps = steps
        self.blocks = blocks


class Block:
    """One step block: ``index`` (from 0 in the file), ``step``, ``time``
    (its TIME), ``particle_count``, ``offset`` (where it starts in the file)
    and ``particles``.

    ``particles`` is a read-only structured array (fields ``number``, ``x``,
    ``y``, ``z``, then one per variable) in the file's byte order. Read
    without a map, the records are read when ``particles`` is first used and
    kept while any array of them is alive, and while the block is the one
    read last: a block used again after others were read and its arrays
    dropped is read again. Blocks compare by identity.
    """

    __slots__ = ("_heading", "_source", "_mapped", "_kept")

    def __init__(
        self,
        heading: BlockHeading,
        source: Optional[RecordSource],
        mapped: Optional[np.ndarray] = None,
    ) -> None:
        self._heading = heading
        self._source = source
        self._mapped = mapped
        self._kept = None

    index = property(lambda self: self._heading.index)
    step = property(lambda self: self._heading.step)
    time = property(lambda self: self._heading.time)
    offset = property(lambda self: self._heading.offset)
    particle_count = property(lambda self: self._heading.count)

    @property
    def particles(self) -> np.ndarray:
        if self._mapped is not None:
            return self._mapped
        records = self._kept() if self._kept is not None else None
        if records is None:
            records = self._source.read_block(self._heading)
            records.flags.writeable = False
            # Weakly, besides the one block the source holds: a loop over the
            # blocks of a large file keeps only those it still holds.
            self._kept = weakref.ref(records)
            self._source.recent = records
        return records

    def __repr__(self) -> str:
        return (
            f"Block(index={self.index}, step={self.step}, time={self.time!r}, "
            f"particle_count={self.particle_count}, offset={self.offset})"
        )


@dataclass(frozen=True, eq=False)
class ParticleFile:
    """A binary particle file: its header and its blocks in file order (those
    chosen with ``steps=`` or ``blocks=``, or all).

    ``names`` are the variable names as zuravavere-dump shows them (see
    ``shown_name()``): ``'caf\\xE9'`` for the stored bytes ``b'caf\\xe9  '``;
    ``raw_names`` are the stored bytes themselves, up to the first zero byte
    of each 80-byte field. The record fields of the variables are
    ``field_names``: ``names`` with a suffix where one would clash (see
    ``field_names()``). ``byte_order`` is ``'<'`` for a plain file, ``'>'``
    for one written with ``-s``. ``size`` is the file's size when read.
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
    memory_mapped: bool = False
    _source: Optional[RecordSource] = field(default=None, repr=False)

    @property
    def particle_count(self) -> int:
        return sum(block.particle_count for block in self.blocks)

    def step(self, number: int) -> Block:
        """The block of step NUMBER; StepError when no block holds it or when
        several do (the error lists them: choose one from ``blocks``)."""
        number = operator.index(number)
        holding = [block for block in self.blocks if block.step == number]
        if len(holding) == 1:
            return holding[0]
        indices = tuple(block.index for block in holding)
        if not holding:
            raise StepError(f"{self.path}: no block holds step {number}", (number,), ())
        raise StepError(
            f"{self.path}: step {number} is held by {len(holding)} blocks: "
            f"{_listed(indices)}; choose one by its index",
            (number,),
            indices,
        )

    def close(self) -> None:
        """Closes the file: records not read yet can no longer be. Arrays
        already read stay; a memory map stays as long as any array over it."""
        if self._source is not None:
            self._source.close()

    def __enter__(self) -> "ParticleFile":
        return self

    def __exit__(self, *exception) -> None:
        self.close()

    def __repr__(self) -> str:
        # A summary: thousands of blocks are no use in a repr.
        return (
            f"ParticleFile(path={self.path!r}, byte_order={self.byte_order!r}, "
            f"names={self.names!r}, blocks={len(self.blocks)}, "
            f"particle_count={self.particle_count})"
        )


def _listed(values: Sequence[int]) -> str:
    shown = ", ".join(str(value) for value in values[:LISTED_AT_MOST])
    if len(values) > LISTED_AT_MOST:
        shown += f", ... ({len(values)} in all)"
    return shown


def _one_or_many(selection) -> List[int]:
    if isinstance(selection, numbers.Integral):
        return [int(selection)]
    return [operator.index(value) for value in selection]


def _chosen(
    path: str, headings: List[BlockHeading], steps: Selection, blocks: Selection
) -> List[BlockHeading]:
    if steps is not None and blocks is not None:
        raise TypeError("read() takes steps= or blocks=, not both")
    if blocks is not None:
        count = len(headings)
        chosen = set()
        for index in _one_or_many(blocks):
            position = index + count if index < 0 else index
            if not 0 <= position < count:
                raise IndexError(f"{path}: no block {index}: the file holds {count} blocks")
            chosen.add(position)
        return [headings[position] for position in sorted(chosen)]
    if steps is not None:
        wanted = set(_one_or_many(steps))
        chosen = [heading for heading in headings if heading.step in wanted]
        missing = sorted(wanted - {heading.step for heading in chosen})
        if missing:
            what = "step" if len(missing) == 1 else "steps"
            raise StepError(f"{path}: no block holds {what} {_listed(missing)}", tuple(missing), ())
        return chosen
    return headings


def _advise(fd: int, advice: str) -> None:
    # posix_fadvise is missing on some systems; it is only a hint.
    if hasattr(os, "posix_fadvise"):
        os.posix_fadvise(fd, 0, 0, getattr(os, advice))


def read(
    path: Union[os.PathLike, str],
    *,
    steps: Selection = None,
    blocks: Selection = None,
    mmap: bool = False,
) -> ParticleFile:
    """Opens the binary particle file at PATH (a regular file).

    Opening reads the header and each block's 12 leading bytes; no record is
    read until a block's ``particles`` is used. ``steps=`` (a step number or
    several) keeps the blocks of those steps, every one of them, and raises
    StepError for a step no block holds; ``blocks=`` (an index or several,
    negative from the end) keeps those blocks; the blocks stay in file order.

    By default the file stays open and each block's records are read with
    ordinary reads when first used, checked against the file as read() found
    it: a file cut short or rewritten in place since then raises
    ParticleFileError. ``mmap=True`` maps the file instead, as numpy's
    ``np.load(mmap_mode="r")`` does: the arrays are views of the map, read by
    the system as they are touched, but a file cut short under them kills
    the interpreter with SIGBUS when they are, and one rewritten shows
    whatever it holds then.

    Raises ParticleFileError (a ValueError) for bytes that are not a valid
    particle file, OSError when the file cannot be opened or mapped.
    """
    name = os.fspath(path)
    # Without O_NONBLOCK, opening a FIFO would wait for a writer before the
    # check below could refuse it; a regular file's reads never block.
    fd = os.open(name, os.O_RDONLY | os.O_CLOEXEC | os.O_NONBLOCK)
    try:
        status = os.fstat(fd)
        if not stat.S_ISREG(status.st_mode):
            raise ValueError(f"{name}: not a regular file: a particle file is read at offsets")
        size = status.st_size
        # The walk reads 12 bytes a block, far apart: read-ahead would only
        # bring in records. It is set back once the walk is done.
        _advise(fd, "POSIX_FADV_RANDOM")
        header = Header(name, fd, size)
        names = tuple(shown_name(raw) for raw in header.raw_names)
        fields = tuple(field_names(names))
        dtype = record_dtype(header.byte_order, fields)
        headings = list(walk_blocks(name, fd, size, header.end, dtype.itemsize, header.byte_order))
        _advise(fd, "POSIX_FADV_NORMAL")
        chosen = _chosen(name, headings, steps, blocks)
        if mmap:
            # A valid file is never empty, so there is always something to
            # map. The map holds its own descriptor.
            mapped = _mmap.mmap(fd, 0, access=_mmap.ACCESS_READ)
    except BaseException:
        os.close(fd)
        raise
    if mmap:
        os.close(fd)
        source = None
        found = tuple(
            Block(
                heading,
                None,
                np.frombuffer(
                    mapped,
                    dtype=dtype,
                    count=heading.count,
                    offset=heading.offset + BLOCK_LEADING_SIZE,
                ),
            )
            for heading in chosen
        )
    else:
        # From here the source owns the descriptor.
        source = RecordSource(name, fd, status, dtype)
        found = tuple(Block(heading, source) for heading in chosen)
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
        blocks=found,
        size=size,
        memory_mapped=mmap,
        _source=source,
    )
