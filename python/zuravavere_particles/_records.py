"""Reading records with ordinary reads, each read checked against the file
as read() found it.

The descriptor opened by read() stays open, so every read is of the file
read() walked, whatever its name names later. Each read first compares the
file's size and modification time with those read() saw, reads the bytes
with preadv (nothing is mapped, so a file cut short under the session
cannot crash it), compares size and time again, and compares each block's
leading bytes with those read() saw: a file truncated or rewritten in place
since read() raises ParticleFileError instead of giving zeros or another
run's values.
"""

from __future__ import annotations

import os
import weakref
from typing import List, NamedTuple, Sequence

import numpy as np

from ._layout import BLOCK_LEADING_SIZE, BlockHeading, ParticleFileError

try:
    IOV_MAX = max(16, os.sysconf("SC_IOV_MAX"))
except (ValueError, OSError, AttributeError):
    IOV_MAX = 1024


class Span(NamedTuple):
    """Records FIRST to FIRST + COUNT of a block, and its leading bytes when
    WITH_LEADING (a block's first span carries them)."""

    heading: BlockHeading
    first: int
    count: int
    with_leading: bool


def read_fully(fd: int, views: List[memoryview], offset: int) -> int:
    """Fills VIEWS from OFFSET on, in turn; the bytes read, fewer than they
    hold only where the file ends. A read may return part of what it was
    asked for (a read stops at about 2 GiB), so the rest is asked again."""
    done = 0
    first = 0
    while first < len(views):
        got = os.preadv(fd, views[first : first + IOV_MAX], offset + done)
        if got == 0:
            break
        done += got
        while first < len(views) and got >= len(views[first]):
            got -= len(views[first])
            first += 1
        if got:
            views[first] = views[first][got:]
    return done


class RecordSource:
    """The open file of a ParticleFile read without a map."""

    def __init__(self, path: str, fd: int, status: os.stat_result, dtype: np.dtype) -> None:
        self.path = path
        self.dtype = dtype
        self._fd = fd
        # Closed with the last object that can read through it, or by close().
        self._closer = weakref.finalize(self, os.close, fd)
        self._size = status.st_size
        self._mtime_ns = status.st_mtime_ns
        # The records of the block read last, held here so that using one
        # block's particles over and over, each time dropping the array
        # (block.particles["x"], then block.particles["y"]), reads it once.
        self.recent = None

    def close(self) -> None:
        self._closer()
        self.recent = None

    @property
    def closed(self) -> bool:
        return not self._closer.alive

    def read_block(self, heading: BlockHeading) -> np.ndarray:
        """The records of one block, in a new array."""
        records = np.empty(heading.count, dtype=self.dtype)
        self.read_spans([Span(heading, 0, heading.count, True)], records.view(np.uint8))
        return records

    def read_spans(self, spans: Sequence[Span], records: np.ndarray) -> None:
        """Reads the records of SPANS, one after the other, into RECORDS (a
        uint8 array of exactly their size): one preadv for each run of spans
        that lie end to end in the file."""
        if self.closed:
            raise ValueError(f"{self.path}: the ParticleFile was closed")
        record_size = self.dtype.itemsize
        leading = bytearray(BLOCK_LEADING_SIZE * sum(span.with_leading for span in spans))
        leading_view = memoryview(leading)
        records_view = memoryview(records)
        # (file offset, buffers, spans) of each read.
        reads = []
        leading_at = records_at = 0
        end = None
        for span in spans:
            records_start = span.heading.offset + BLOCK_LEADING_SIZE + span.first * record_size
            start = span.heading.offset if span.with_leading else records_start
            buffers = []
            if span.with_leading:
                buffers.append(leading_view[leading_at : leading_at + BLOCK_LEADING_SIZE])
                leading_at += BLOCK_LEADING_SIZE
            length = span.count * record_size
            if length:
                buffers.append(records_view[records_at : records_at + length])
                records_at += length
            if not reads or start != end or len(reads[-1][1]) + len(buffers) > IOV_MAX:
                reads.append((start, [], []))
            reads[-1][1].extend(buffers)
            reads[-1][2].append(span)
            end = records_start + length
        if records_at != len(records):
            raise AssertionError("the buffer does not fit the spans")

        self._check_unchanged(spans)
        for start, buffers, read_spans in reads:
            wanted = sum(len(buffer) for buffer in buffers)
            got = read_fully(self._fd, buffers, start)
            if got < wanted:
                self._check_unchanged(read_spans)
                cut = _span_at(read_spans, start + got, record_size)
                raise ParticleFileError(
                    self.path,
                    f"shrank since read(): block {cut.index}'s records are cut short",
                    start + got,
                )
        self._check_unchanged(spans)
        expected = b"".join(span.heading.leading for span in spans if span.with_leading)
        if leading != expected:
            changed = next(
                span.heading
                for number, span in enumerate(s for s in spans if s.with_leading)
                if leading[number * BLOCK_LEADING_SIZE : (number + 1) * BLOCK_LEADING_SIZE]
                != span.heading.leading
            )
            raise ParticleFileError(
                self.path,
                f"modified since read(): block {changed.index}'s step, TIME and particle "
                "count are not those read() found",
                changed.offset,
            )

    def _check_unchanged(self, spans: Sequence[Span]) -> None:
        """Raises when the file's size or modification time is not what
        read() found, naming the first block of SPANS the change reaches."""
        status = os.fstat(self._fd)
        if status.st_size < self._size:
            cut = _span_at(spans, status.st_size, self.dtype.itemsize)
            end = cut.offset + BLOCK_LEADING_SIZE + cut.count * self.dtype.itemsize
            raise ParticleFileError(
                self.path,
                f"shrank since read(), from {self._size} to {status.st_size} bytes: "
                f"block {cut.index} is not read",
                min(status.st_size, end),
            )
        if status.st_size != self._size or status.st_mtime_ns != self._mtime_ns:
            first = spans[0].heading
            raise ParticleFileError(
                self.path,
                "modified since read() (its size or modification time is not what read() "
                f"found): block {first.index} is not read",
                first.offset,
            )


def _span_at(spans: Sequence[Span], offset: int, record_size: int) -> BlockHeading:
    """The block of SPANS whose bytes hold OFFSET (the last when none does)."""
    for span in spans:
        end = span.heading.offset + BLOCK_LEADING_SIZE + (span.first + span.count) * record_size
        if offset < end:
            return span.heading
    return spans[-1].heading
