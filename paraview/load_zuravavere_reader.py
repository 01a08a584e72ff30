"""Loads the zuravavere particle reader into ParaView, on any ParaView.

ParaView 5.11 imports ``paraview.detail.pythonalgorithm`` before any Python
plugin, and that module takes ``inspect.getargspec``, which Python 3.11
removed: under Python 3.11 (Debian 12's ParaView) every Python plugin then
fails to load. Run before the plugin, this script supplies the name, built on
``inspect.getfullargspec`` (it leaves an interpreter that has it alone), then
loads ``zuravavere_reader.py`` from its own folder:

    paraview --script=PREFIX/share/zuravavere/paraview/load_zuravavere_reader.py
    pvpython PREFIX/share/zuravavere/paraview/load_zuravavere_reader.py [SCRIPT [ARG...]]

or, inside a pvpython script or ParaView's Python shell,

    exec(open("PREFIX/share/zuravavere/paraview/load_zuravavere_reader.py").read())

Then File > Open (or ``OpenDataFile``) opens ``*_bin.ztp`` with the reader,
and ``ZuravavereParticleReader(FileName=...)`` makes one. Given a SCRIPT,
pvpython runs it next, as ``__main__`` with the ARGs as ``sys.argv[1:]``.
"""

import collections
import inspect
import os
import runpy
import sys


def _supply_getargspec():
    if hasattr(inspect, "getargspec"):
        return
    arguments_of = collections.namedtuple("ArgSpec", "args varargs keywords defaults")

    def getargspec(func):
        full = inspect.getfullargspec(func)
        return arguments_of(full.args, full.varargs, full.varkw, full.defaults)

    inspect.getargspec = getargspec


# The folder cmake --install puts this file in, written into the installed
# copy: ParaView's --script and its Python shell run a script's text with
# neither __file__ nor its path, so the installed loader knows it itself.
INSTALLED_FOLDER = None


def _reader_folder():
    """The folder of zuravavere_reader.py: this file's own where its code
    knows it (pvpython and runpy run the file by its path) and the reader is
    there, else the installed one. Not __file__: exec'd in another script,
    that is the other script's."""
    own = _reader_folder.__code__.co_filename
    candidates = [os.path.dirname(os.path.abspath(own))] if os.path.isfile(own) else []
    if INSTALLED_FOLDER is not None:
        candidates.append(INSTALLED_FOLDER)
    for folder in candidates:
        if os.path.isfile(os.path.join(folder, "zuravavere_reader.py")):
            return folder
    raise FileNotFoundError(
        "the zuravavere reader is not beside load_zuravavere_reader.py "
        f"({', '.join(candidates) or 'a script run without its path'}): run the "
        "installed copy, from PREFIX/share/zuravavere/paraview/")


def _load_reader():
    plugin = os.path.join(_reader_folder(), "zuravavere_reader.py")
    import paraview.simple

    # Into paraview.simple's own namespace: a later "from paraview.simple
    # import *" brings ZuravavereParticleReader with the rest.
    paraview.simple.LoadPlugin(plugin, remote=False)


_supply_getargspec()
_load_reader()
del _supply_getargspec, _load_reader, _reader_folder

# pvpython LOADER SCRIPT [ARG...]: the script runs next, in a namespace of its own.
if __name__ == "__main__" and len(sys.argv) > 1 and sys.argv[1].endswith(".py"):
    sys.argv = sys.argv[1:]
    runpy.run_path(sys.argv[0], run_name="__main__")
