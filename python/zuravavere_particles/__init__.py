"""Read the binary particle files that ``zuravavere`` writes, as numpy arrays.

A file is a header naming the variables, then one block per step: its step
number, its TIME, its particle count and one fixed-size record per particle
(particle number, x, y, z, one real per variable). ``read`` walks the block
headers, 12 bytes per block, so opening takes the same time whatever the
size of the records; each block's ``particles`` is a structured array in the
file's byte order, read from the file only when it is used::

    import zuravavere_particles as zp

    particles = zp.read("run__bin.ztp")
    block = particles.step(400)          # or particles.blocks[0]
    block.step, block.time, block.particles["x"]

    table = zp.to_dataframe("run__bin.ztp", steps=[100, 400], columns=["step", "x"])

The file stays open and records are read with ordinary reads, each checked
against the file as ``read`` found it: a file cut short or rewritten since
raises ``ParticleFileError`` rather than crash the interpreter or give zeros.
``read(path, mmap=True)`` maps the file instead, at the risk that a file
changed under the map crashes the interpreter (SIGBUS) when it is touched.

A file that is not a valid particle file raises ``ParticleFileError`` (a
``ValueError``) naming the byte offset of the field where the fault shows, in
the words ``zuravavere-dump`` uses.

Only numpy is needed; pandas is imported by ``to_dataframe`` alone.
"""

from ._dataframe import to_dataframe
from ._layout import ParticleFileError
from ._names import RESERVED_FIELD_NAMES, field_names, shown_name
from ._particle_file import Block, ParticleFile, StepError, read
from ._version import __version__

__all__ = [
    "Block",
    "ParticleFile",
    "ParticleFileError",
    "RESERVED_FIELD_NAMES",
    "StepError",
    "__version__",
    "field_names",
    "read",
    "shown_name",
    "to_dataframe",
]
