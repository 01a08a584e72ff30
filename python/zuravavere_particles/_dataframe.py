"""to_dataframe(): the chosen blocks in one pandas DataFrame, one column per
field, each value copied once into native byte order."""

from __future__ import annotations

import os
from typing import Dict, List, Optional, Sequence, Union

import numpy as np

from ._particle_file import ParticleFile, Selection, read
from ._records import Span

# The block columns to_dataframe puts before the record fields.
BLOCK_COLUMNS = ("block", "step", "time")
# Records are read this many bytes at a time into one buffer and spread into
# the columns from there, while the buffer is still in the processor's cache.
CHUNK_BYTES = 1 << 20


def to_dataframe(
    path: Union[os.PathLike, str, ParticleFile],
    *,
    steps: Selection = None,
    blocks: Selection = None,
    columns: Optional[Sequence[str]] = None,
):
    """The particles of the file at PATH in one pandas DataFrame.

    Columns ``block`` (index from 0), ``step`` and ``time`` (the block's TIME),
    then the record fields: ``number``, ``x``, ``y``, ``z`` and one per
    variable, named as in ``read(PATH).field_names``; ``columns=`` names the
    ones wanted, in the order wanted (records are not read when none is a
    record field). ``steps=`` and ``blocks=`` choose blocks as ``read()``
    does. PATH may also be a ParticleFile from ``read()``, whose blocks are
    then the rows. Values are copied once into native byte order; raises as
    ``read`` does, and ValueError for a column the file does not have.
    """
    import pandas as pd

    if isinstance(path, ParticleFile):
        if steps is not None or blocks is not None:
            raise TypeError("to_dataframe() of a ParticleFile takes no steps= or blocks=")
        return _table(pd, path, columns)
    with read(path, steps=steps, blocks=blocks) as particles:
        return _table(pd, particles, columns)


def _wanted_columns(particles: ParticleFile, columns: Optional[Sequence[str]]) -> List[str]:
    available = [*BLOCK_COLUMNS, *particles.dtype.names]
    if columns is None:
        return available
    wanted = [columns] if isinstance(columns, str) else list(columns)
    unknown = [name for name in wanted if name not in available]
    if unknown:
        raise ValueError(
            f"{particles.path}: no column {', '.join(map(repr, unknown))}; "
            f"the columns are {', '.join(available)}"
        )
    if len(set(wanted)) != len(wanted):
        raise ValueError(f"{particles.path}: a column is asked for twice: {wanted}")
    return wanted


def _table(pd, particles: ParticleFile, columns: Optional[Sequence[str]]):
    wanted = _wanted_columns(particles, columns)
    chosen = particles.blocks
    counts = np.fromiter((block.particle_count for block in chosen), np.int64, len(chosen))
    total = int(counts.sum())
    dtype = particles.dtype
    record_columns = {
        name: np.empty(total, dtype=dtype[name].newbyteorder("="))
        for name in wanted
        if name in dtype.names
    }
    if record_columns:
        if particles.memory_mapped:
            _fill_from_arrays(chosen, record_columns)
        else:
            _fill_by_reads(particles, record_columns)

    per_block = {
        "block": lambda: np.fromiter((block.index for block in chosen), np.int64, len(chosen)),
        "step": lambda: np.fromiter((block.step for block in chosen), np.int32, len(chosen)),
        "time": lambda: np.fromiter((block.time for block in chosen), np.float32, len(chosen)),
    }
    data = {}
    for name in wanted:
        if name in record_columns:
            data[name] = record_columns[name]
        else:
            data[name] = np.repeat(per_block[name](), counts)
    # copy=False: each column stays the array made here, not a copy of it
    # gathered with the others of its dtype.
    return pd.DataFrame(data, copy=False)


def _fill_from_arrays(chosen, record_columns: Dict[str, np.ndarray]) -> None:
    start = 0
    for block in chosen:
        records = block.particles
        end = start + len(records)
        for name, column in record_columns.items():
            column[start:end] = records[name]
        start = end


def _fill_by_reads(particles: ParticleFile, record_columns: Dict[str, np.ndarray]) -> None:
    """Reads the records CHUNK_BYTES at a time, a chunk holding the end of
    one block and the start of the next, or a part of one large block, and
    spreads each chunk into the columns."""
    source = particles._source
    dtype = particles.dtype
    capacity = max(1, CHUNK_BYTES // dtype.itemsize)
    buffer = np.empty(capacity, dtype=dtype)
    buffer_bytes = buffer.view(np.uint8)
    spans: List[Span] = []
    filled = 0
    start = 0

    def flush() -> None:
        source.read_spans(spans, buffer_bytes[: filled * dtype.itemsize])
        chunk = buffer[:filled]
        for name, column in record_columns.items():
            column[start : start + filled] = chunk[name]

    for block in particles.blocks:
        heading = block._heading
        first = 0
        remaining = heading.count
        with_leading = True
        while True:
            taken = min(remaining, capacity - filled)
            spans.append(Span(heading, first, taken, with_leading))
            with_leading = False
            filled += taken
            first += taken
            remaining -= taken
            if filled == capacity:
                flush()
                start += filled
                spans, filled = [], 0
            if remaining == 0:
                break
    if spans:
        flush()
