"""ParaView reader of the binary particle files that zuravavere writes.

One vtkPolyData per block: the particles as points with one vertex cell each,
a point array per variable and the particle numbers as ``number``, named as
``zuravavere-dump --vtk`` names them, and the field data ``step`` and
``TIME``. Each RequestData reads the one block its time asks for.

The file is read by the project's own package, ``zuravavere_particles``,
found beside this file's folder: ``PREFIX/share/zuravavere/python/`` once
installed (this file lies in ``PREFIX/share/zuravavere/paraview/``), or
``python/`` in the source tree. Nothing has to be on PYTHONPATH.

Where ``import paraview.util.vtkAlgorithm`` works, ParaView loads this file as
a plugin: Tools > Manage Plugins, PV_PLUGIN_PATH, or ``LoadPlugin(path,
ns=globals())`` in pvpython. Where it does not (ParaView 5.11 under Python
3.11, as Debian 12 ships it, whose ParaView calls ``inspect.getargspec``),
``load_zuravavere_reader.py`` in this folder supplies that name first and then
loads this file: ``paraview --script=.../load_zuravavere_reader.py``, or run
it from pvpython.
"""

import bisect
import importlib.util
import math
import os
import sys

import numpy as np
from paraview.util.vtkAlgorithm import VTKPythonAlgorithmBase, smdomain, smhint, smproperty, smproxy
from vtkmodules.util.numpy_support import vtk_to_numpy
from vtkmodules.vtkCommonCore import (
    vtkDataArraySelection,
    vtkFloatArray,
    vtkIdTypeArray,
    vtkIntArray,
    vtkOutputWindow,
    vtkPoints,
)
from vtkmodules.vtkCommonDataModel import vtkCellArray, vtkDataObject, vtkPolyData
from vtkmodules.vtkCommonExecutionModel import vtkStreamingDemandDrivenPipeline

paraview_plugin_name = "zuravavere particle reader"
paraview_plugin_version = "1.0"

# The package's folder from this file's folder: the same in the installed
# tree (share/zuravavere/paraview -> share/zuravavere/python) and in the sources.
_PACKAGE_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "python",
                               "zuravavere_particles")
# A name of its own, so that another zuravavere_particles the session may
# have imported is neither used nor replaced.
_MODULE_NAME = "_zuravavere_particles_of_the_paraview_reader"

# The array of the particle numbers, which no variable's array may take.
NUMBER_ARRAY = "number"
# The time value choices, in the order a choice that does not hold falls back.
TIME_CHOICES = ("time", "step", "index")


def _particle_module():
    module = sys.modules.get(_MODULE_NAME)
    if module is None:
        folder = os.path.normpath(_PACKAGE_FOLDER)
        path = os.path.join(folder, "__init__.py")
        if not os.path.isfile(path):
            raise ImportError(f"the zuravavere reader needs {path}, which is not there")
        # As a package, so that its own relative imports find its other files.
        found = importlib.util.spec_from_file_location(
            _MODULE_NAME, path, submodule_search_locations=[folder])
        module = importlib.util.module_from_spec(found)
        # Registered before it runs: its dataclasses look their module up.
        sys.modules[_MODULE_NAME] = module
        try:
            found.loader.exec_module(module)
        except BaseException:
            del sys.modules[_MODULE_NAME]
            raise
    return module


def vtk_array_names(names):
    """The point array names of the variables NAMES (as the module shows
    them), as zuravavere-dump --vtk names them: a name that repeats an earlier
    one, or is ``number``, gets the first free suffix of _2, _3, ...; an
    empty name is variable_I, I counting from 1."""
    taken = {NUMBER_ARRAY}
    next_suffix = {}
    arrays = []
    for i, name in enumerate(names):
        base = name if name else f"variable_{i + 1}"
        if base in taken:
            suffix = next_suffix.get(base, 2)
            while f"{base}_{suffix}" in taken:
                suffix += 1
            next_suffix[base] = suffix + 1
            base = f"{base}_{suffix}"
        arrays.append(base)
        taken.add(base)
    return arrays


def _float_text(value):
    return str(np.float32(value))


def _why_not_increasing(values, what):
    """Why VALUES (one per block) are not time values, or None when every one
    is finite and greater than the one before. WHAT names a block's value."""
    for index, value in enumerate(values):
        text = _float_text(value) if what == "TIME" else str(value)
        if not math.isfinite(value):
            return f"block {index}'s {what} ({text}) is not finite"
        if index > 0 and not value > values[index - 1]:
            before = _float_text(values[index - 1]) if what == "TIME" else str(values[index - 1])
            return (f"block {index}'s {what} ({text}) is not greater than "
                    f"block {index - 1}'s {what} ({before})")
    return None


_CHOICE_WORDS = {"time": "the blocks' TIME", "step": "the step numbers",
                 "index": "the block indices"}


def choose_time_values(blocks, choice="time"):
    """The time values of BLOCKS for the CHOICE (one of TIME_CHOICES), as
    (values, the choice used, the reasons for each choice passed over). A
    choice whose values are not finite and strictly increasing falls back to
    the next of TIME_CHOICES; the block indices always hold."""
    candidates = {
        "time": ([float(block.time) for block in blocks], "TIME"),
        "step": ([int(block.step) for block in blocks], "step"),
    }
    reasons = []
    for used in TIME_CHOICES[TIME_CHOICES.index(choice):]:
        if used == "index":
            return [float(index) for index in range(len(blocks))], used, reasons
        values, what = candidates[used]
        why = _why_not_increasing(values, what)
        if why is None:
            return [float(value) for value in values], used, reasons
        reasons.append(f"{_CHOICE_WORDS[used]} cannot be: {why}")
    raise AssertionError("unreachable")


def time_values_note(path, used, reasons):
    """The message that says which time values a fallback took, and why."""
    return (f"zuravavere reader: {path}: time values are {_CHOICE_WORDS[used]}; "
            + "; ".join(reasons))


def _report_error(text):
    vtkOutputWindow.GetInstance().DisplayErrorText(f"zuravavere reader: {text}\n")


def _report_warning(text):
    vtkOutputWindow.GetInstance().DisplayWarningText(text + "\n")


def _vertex_cells(count):
    """COUNT vertex cells, the i-th holding point i."""
    offsets = vtkIdTypeArray()
    offsets.SetNumberOfValues(count + 1)
    vtk_to_numpy(offsets)[:] = np.arange(count + 1)
    connectivity = vtkIdTypeArray()
    connectivity.SetNumberOfValues(count)
    if count:
        vtk_to_numpy(connectivity)[:] = np.arange(count)
    cells = vtkCellArray()
    cells.SetData(offsets, connectivity)
    return cells


def _copied_array(array_type, name, values):
    """A VTK array of ARRAY_TYPE named NAME holding VALUES, copied once from
    the file's byte order into the array's own memory."""
    array = array_type()
    array.SetName(name)
    array.SetNumberOfValues(len(values))
    if len(values):
        vtk_to_numpy(array)[:] = values
    return array


def _single(array_type, name, value):
    array = array_type()
    array.SetName(name)
    array.SetNumberOfValues(1)
    array.SetValue(0, value)
    return array


@smproxy.reader(name="ZuravavereParticleReader", label="Zuravavere Particle Reader",
                file_description="zuravavere binary particle files", extensions=None,
                filename_patterns="*_bin.ztp")
class ZuravavereParticleReader(VTKPythonAlgorithmBase):
    """The reader: FileName, the point arrays to load, and the time values."""

    def __init__(self):
        VTKPythonAlgorithmBase.__init__(self, nInputPorts=0, nOutputPorts=1,
                                        outputType="vtkPolyData")
        self._file_name = None
        self._time_choice = "time"
        self._time_values = []
        self._arrays = []  # (point array name, record field) per variable
        self._array_selection = vtkDataArraySelection()
        self._array_selection.AddObserver("ModifiedEvent", lambda *_: self.Modified())

    @smproperty.stringvector(name="FileName", panel_visibility="never")
    @smdomain.filelist()
    @smhint.filechooser(extensions="ztp", file_description="zuravavere binary particle files")
    def SetFileName(self, name):
        if name != self._file_name:
            self._file_name = name
            self.Modified()

    @smproperty.dataarrayselection(name="PointArrays")
    def GetPointArraySelection(self):
        return self._array_selection

    @smproperty.xml("""
        <IntVectorProperty name="TimeValues" command="SetTimeChoice" number_of_elements="1"
                           default_values="0">
          <EnumerationDomain name="enum">
            <Entry value="0" text="time"/>
            <Entry value="1" text="step"/>
            <Entry value="2" text="index"/>
          </EnumerationDomain>
          <Documentation>
            The time values ParaView is given: the blocks' TIME (time), their step
            numbers (step) or their indices (index). A choice whose values are not
            finite and strictly increasing falls back, time to step to index, and a
            warning says so.
          </Documentation>
        </IntVectorProperty>""")
    def SetTimeChoice(self, choice):
        choice = TIME_CHOICES[int(choice)]
        if choice != self._time_choice:
            self._time_choice = choice
            self.Modified()

    @smproperty.doublevector(name="TimestepValues", information_only="1",
                             si_class="vtkSITimeStepsProperty")
    def GetTimestepValues(self):
        return self._time_values

    def _read_file(self):
        """The module's view of the file, or None once the error is reported."""
        zp = _particle_module()
        if not self._file_name:
            _report_error("no file name")
            return None
        try:
            return zp.read(self._file_name)
        except ValueError as error:
            # A ParticleFileError, or a name that is not of a regular file:
            # each message names the file.
            _report_error(str(error))
        except OSError as error:
            _report_error(f"{self._file_name}: {error.strerror or error}")
        return None

    def RequestInformation(self, request, in_info, out_info):
        particles = self._read_file()
        if particles is None:
            self._time_values = []
            return 0
        arrays = vtk_array_names(particles.names)
        self._arrays = list(zip(arrays, particles.field_names))
        for name in arrays + [NUMBER_ARRAY]:
            if not self._array_selection.ArrayExists(name):
                self._array_selection.AddArray(name)
        values, used, reasons = choose_time_values(particles.blocks, self._time_choice)
        if reasons:
            _report_warning(time_values_note(self._file_name, used, reasons))
        self._time_values = values

        info = out_info.GetInformationObject(0)
        executive = vtkStreamingDemandDrivenPipeline
        info.Remove(executive.TIME_STEPS())
        info.Remove(executive.TIME_RANGE())
        if values:
            for value in values:
                info.Append(executive.TIME_STEPS(), value)
            info.Append(executive.TIME_RANGE(), values[0])
            info.Append(executive.TIME_RANGE(), values[-1])
        return 1

    def _block_index(self, info):
        """The block whose time value is the last at or before the one asked for."""
        values = self._time_values
        executive = vtkStreamingDemandDrivenPipeline
        if not info.Has(executive.UPDATE_TIME_STEP()) or not values:
            return 0
        asked = info.Get(executive.UPDATE_TIME_STEP())
        return max(0, bisect.bisect_right(values, asked) - 1)

    def RequestData(self, request, in_info, out_info):
        info = out_info.GetInformationObject(0)
        output = vtkPolyData.GetData(out_info, 0)
        particles = self._read_file()
        if particles is None:
            return 0
        if len(particles.blocks) != len(self._time_values):
            _report_error(f"{self._file_name}: the file changed: it holds "
                          f"{len(particles.blocks)} blocks, not {len(self._time_values)}")
            return 0
        if not particles.blocks:
            return 1
        index = self._block_index(info)
        block = particles.blocks[index]
        zp = _particle_module()
        try:
            records = block.particles
            count = len(records)
            points = vtkFloatArray()
            points.SetNumberOfComponents(3)
            points.SetNumberOfTuples(count)
            coordinates = vtk_to_numpy(points).reshape(count, 3)
            for axis, field in enumerate(("x", "y", "z")):
                coordinates[:, axis] = records[field]
            output.SetPoints(vtkPoints())
            output.GetPoints().SetData(points)
            output.SetVerts(_vertex_cells(count))
            point_data = output.GetPointData()
            for name, field in self._arrays:
                if self._array_selection.ArrayIsEnabled(name):
                    point_data.AddArray(_copied_array(vtkFloatArray, name, records[field]))
            if self._array_selection.ArrayIsEnabled(NUMBER_ARRAY):
                point_data.AddArray(_copied_array(vtkIntArray, NUMBER_ARRAY, records["number"]))
        except zp.ParticleFileError as error:
            _report_error(str(error))
            return 0
        except OSError as error:
            _report_error(f"{self._file_name}: {error.strerror or error}")
            return 0
        field_data = output.GetFieldData()
        field_data.AddArray(_single(vtkIntArray, "step", block.step))
        field_data.AddArray(_single(vtkFloatArray, "TIME", block.time))
        output.GetInformation().Set(vtkDataObject.DATA_TIME_STEP(), self._time_values[index])
        return 1
