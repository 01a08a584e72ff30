"""The ParaView reader in ParaView's own pvpython: loaded by its loader from an
installed tree, it opens converted series by their file name, and what
ParaView gets is checked against zuravavere-dump: the time values of each
choice and their fallbacks (--json), each step's points and every array's
range (--csv N), the array names (--vtk, read back by ParaView), the errors of
damaged files (the dump's message), and a picture whose pixels show the
particles.

  pvpython paraview_reader_test.py --plugin-dir DIR --support DIR [--screenshot PNG]
      --converter PATH --dump PATH --generator PATH --examples DIR [unittest options]

DIR is PREFIX/share/zuravavere/paraview of an installed tree; --support the
tests' python_support folder; the picture is kept at PNG when given (or
named by ZURAVAVERE_PARAVIEW_SCREENSHOT: make test-paraview keeps it in
build/test/paraview-reader.png).
"""

import argparse
import json
import os
import random
import runpy
import shutil
import sys
import tempfile
import unittest

parser = argparse.ArgumentParser(add_help=False)
parser.add_argument("--plugin-dir", required=True)
parser.add_argument("--support", required=True)
parser.add_argument("--screenshot", default=os.environ.get("ZURAVAVERE_PARAVIEW_SCREENSHOT"))
options, sys.argv[1:] = parser.parse_known_args()
sys.path.insert(0, options.support)

import numpy as np  # noqa: E402
from vtkmodules.util.numpy_support import vtk_to_numpy  # noqa: E402
from vtkmodules.vtkCommonCore import vtkOutputWindow, vtkStringOutputWindow  # noqa: E402
from vtkmodules.vtkIOImage import vtkPNGReader  # noqa: E402

import particle_test_support as support  # noqa: E402
from particle_test_support import bits, csv_float_bits, particle_file  # noqa: E402

# The documented route, which works on every ParaView: the loader first.
runpy.run_path(os.path.join(options.plugin_dir, "load_zuravavere_reader.py"))
import paraview.simple  # noqa: E402
from paraview.simple import (  # noqa: E402
    ColorBy, GetActiveViewOrCreate, Hide, OpenDataFile, Render, ResetCamera, SaveScreenshot, Show)

READER_MODULE = "_zuravavere_particles_of_the_paraview_reader"


class Messages:
    """What VTK's output window is given meanwhile: errors and warnings."""

    def __enter__(self):
        self.window = vtkStringOutputWindow()
        self.previous = vtkOutputWindow.GetInstance()
        vtkOutputWindow.SetInstance(self.window)
        return self

    def __exit__(self, *_):
        vtkOutputWindow.SetInstance(self.previous)

    @property
    def text(self):
        return self.window.GetOutput()


def write_ztp(path, names, paths):
    """A version 2 particle-path file: NAMES, then PATHS, each a list of
    rows (x, y, z, one value per name)."""
    with open(path, "w") as file:
        file.write(f"VIDUVOZADIV 2 0\ntags\n1\ninjector A\nvariables\n{len(names)}\n")
        file.write("".join(name + "\n" for name in names))
        for tag, rows in enumerate(paths, start=1):
            file.write(f"{len(rows)} {tag}\n")
            for row in rows:
                file.write(" ".join(f"{value:.7e}" for value in row) + "\n")


# Repeats and the reserved name, as the converter keeps them.
NAMES = ["time", "velocity", "velocity", "number", "temperature"]


def generated_paths(step, rng):
    """Paths of a step: more particles each step, time near step / 100."""
    paths = []
    for _ in range(3 + step // 100):
        rows = []
        for _ in range(rng.randint(5, 15)):
            rows.append([rng.uniform(-5, 5), rng.uniform(-3, 3), rng.uniform(0, 1),
                         step / 100 + rng.uniform(0, 0.5), rng.uniform(0, 20),
                         rng.uniform(-20, 0), rng.uniform(1, 2), rng.uniform(250, 350)])
        paths.append(rows)
    return paths


def convert_series(folder, stem, steps, empty=()):
    """The steps written as STEM_NNNN.ztp in FOLDER (those in EMPTY without a
    point) and converted in the order given: the output's path."""
    rng = random.Random(stem)
    inputs = []
    for step in steps:
        path = os.path.join(folder, f"{stem}_{step:04d}.ztp")
        write_ztp(path, NAMES, [] if step in empty else generated_paths(step, rng))
        inputs.append(path)
    return str(support.convert(inputs, f"{stem}__bin.ztp"))


def dump_blocks(path):
    status, output, errors = support.dump(path, "--json")
    assert status == 0, errors
    return json.loads(output)["blocks"]


def as_float32(value):
    return float(np.float32(value))


def array_names(data):
    point_data = data.GetPointData()
    return [point_data.GetArrayName(i) for i in range(point_data.GetNumberOfArrays())]


def time_values(reader):
    """The reader's TimestepValues as a list (ParaView gives one as a number)."""
    values = reader.TimestepValues
    return list(values) if isinstance(values, (list, tuple)) or hasattr(values, "__len__") \
        else [values]


def output_at(reader, time):
    reader.UpdatePipeline(time)
    return reader.GetClientSideObject().GetOutputDataObject(0)


class ParaViewReaderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="zuravavere_paraview_")
        cls.series = convert_series(cls.folder, "gen", [100, 200, 300])
        cls.gap = convert_series(cls.folder, "gap", [100, 200, 300], empty={200})
        cls.unordered = convert_series(cls.folder, "unordered", [300, 100, 200])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def open(self, path):
        reader = OpenDataFile(path)
        self.assertIsNotNone(reader, path)
        self.assertEqual(reader.GetXMLName(), "ZuravavereParticleReader")
        return reader

    def test_reads_the_installed_package_without_a_module_path(self):
        self.open(self.series).UpdatePipelineInformation()
        expected = os.path.join(os.path.dirname(os.path.abspath(options.plugin_dir)), "python",
                                "zuravavere_particles", "__init__.py")
        self.assertEqual(os.path.normpath(sys.modules[READER_MODULE].__file__), expected)

    def test_time_values_of_each_choice_and_their_fallbacks(self):
        cases = [
            # series, choice, values as "time", "step" or "index", the fallback's words
            ("series", "time", "time", None),
            ("series", "step", "step", None),
            ("series", "index", "index", None),
            ("gap", "time", "step",
             "time values are the step numbers; the blocks' TIME cannot be: "
             "block 1's TIME (nan) is not finite"),
            ("gap", "step", "step", None),
            ("unordered", "time", "index",
             "time values are the block indices; the blocks' TIME cannot be: block 1's TIME"),
            ("unordered", "step", "index",
             "time values are the block indices; the step numbers cannot be: "
             "block 1's step (100) is not greater than block 0's step (300)"),
            ("unordered", "index", "index", None),
        ]
        for series, choice, kind, note in cases:
            with self.subTest(series=series, choice=choice):
                path = getattr(self, series)
                blocks = dump_blocks(path)
                expected = {
                    "time": [as_float32(block["time"]) for block in blocks],
                    "step": [float(block["step"]) for block in blocks],
                    "index": [float(block["index"]) for block in blocks],
                }[kind]
                # Opened with the default choice, "time", which is then changed.
                if choice == "time":
                    with Messages() as messages:
                        reader = self.open(path)
                else:
                    reader = self.open(path)
                    with Messages() as messages:
                        reader.TimeValues = choice
                        reader.UpdatePipelineInformation()
                values = time_values(reader)
                self.assertEqual(values, expected)
                self.assertEqual(values, sorted(set(values)))
                if note is None:
                    self.assertNotIn("time values are", messages.text)
                else:
                    self.assertIn(f"zuravavere reader: {path}: {note}", messages.text)
                # Each time value gives its own block.
                for block, value in zip(blocks, values):
                    data = output_at(reader, value)
                    self.assertEqual(data.GetFieldData().GetArray("step").GetValue(0),
                                     block["step"])

    def test_each_step_holds_the_dumps_particles(self):
        reader = self.open(self.series)
        reader.UpdatePipelineInformation()
        blocks = dump_blocks(self.series)
        self.assertEqual(len(time_values(reader)), len(blocks))
        for block, time in zip(blocks, time_values(reader)):
            with self.subTest(block=block["index"]):
                rows = support.dump_csv(self.series, block["index"])
                heading, rows = rows[0], rows[1:]
                data = output_at(reader, time)
                self.assertEqual(data.GetNumberOfPoints(), len(rows))
                self.assertEqual(data.GetNumberOfVerts(), len(rows))
                self.assertEqual(data.GetFieldData().GetArray("step").GetValue(0), block["step"])
                self.assertEqual(data.GetFieldData().GetArray("TIME").GetValue(0),
                                 as_float32(block["time"]))
                columns = list(zip(*rows))
                values = [np.array([csv_float_bits(field) for field in column], np.uint32)
                          .view(np.float32) for column in columns[1:]]
                points = vtk_to_numpy(data.GetPoints().GetData())
                for axis in range(3):
                    np.testing.assert_array_equal(points[:, axis], values[axis])
                # heading: particle, x, y, z, then the variables in the arrays' order
                names = array_names(data)
                self.assertEqual(len(names), len(heading) - 4 + 1)
                ranges = [(float(column.min()), float(column.max())) for column in values[3:]]
                ranges.append((min(int(v) for v in columns[0]), max(int(v) for v in columns[0])))
                for name, expected in zip(names, ranges):
                    self.assertEqual(data.GetPointData().GetArray(name).GetRange(), expected, name)
                self.assertEqual(names[-1], "number")

    def test_each_step_reads_its_own_block_and_no_other(self):
        """Of the records, a time step reads its block's bytes alone (the
        walk over the block headers reads 12 bytes a block), and a step
        shown again reads nothing new."""
        status, output, errors = support.dump(self.series, "--json")
        self.assertEqual(status, 0, errors)
        document = json.loads(output)
        record_size = 4 * (4 + len(document["variables"]))
        spans, offset = [], 96 + 80 * len(document["variables"])
        for block in document["blocks"]:
            size = 12 + block["particles"] * record_size
            spans.append((offset, size))
            offset += size
        reads = []
        real_preadv = os.preadv

        def counted_preadv(fd, buffers, at):
            reads.append((at, sum(len(buffer) for buffer in buffers)))
            return real_preadv(fd, buffers, at)

        reader = self.open(self.series)
        reader.UpdatePipelineInformation()
        values = time_values(reader)
        os.preadv = counted_preadv
        try:
            # Block 1 twice in a row: the second update reads nothing.
            for index, expected in ((2, [spans[2]]), (0, [spans[0]]), (1, [spans[1]]), (1, [])):
                with self.subTest(block=index, expected=expected):
                    reads.clear()
                    data = output_at(reader, values[index])
                    self.assertEqual(data.GetFieldData().GetArray("step").GetValue(0),
                                     document["blocks"][index]["step"])
                    self.assertEqual(reads, expected)
        finally:
            os.preadv = real_preadv

    def test_array_names_are_those_of_the_vtk_export(self):
        odd = os.path.join(self.folder, "odd__bin.ztp")
        labels = [b"u", b"u", b"number", b"   ", b"\x83\x6f\x83\x43", b"a & b", b"u_2", b"tab\t"]
        with open(odd, "wb") as file:
            file.write(particle_file(labels, [(7, bits(0.5), [[bits(i * 0.25)] * 11
                                                             for i in range(3)])]))
        expected = ["u", "u_2", "number_2", "variable_4", "\\x83o\\x83C", "a & b", "u_2_2",
                    "tab\\x09", "number"]
        for path in (self.series, odd):
            with self.subTest(path=os.path.basename(path)):
                export = os.path.join(self.folder, os.path.basename(path) + "_vtk")
                status, _, errors = support.dump(path, "--vtk", export)
                self.assertEqual(status, 0, errors)
                pvd = [name for name in os.listdir(export) if name.endswith(".pvd")][0]
                exported = OpenDataFile(os.path.join(export, pvd))
                reader = self.open(path)
                reader.UpdatePipelineInformation()
                ours = array_names(output_at(reader, time_values(reader)[0]))
                exported.UpdatePipeline(time_values(exported)[0])
                theirs = array_names(exported.GetClientSideObject().GetOutputDataObject(0))
                self.assertEqual(ours, theirs)
                self.assertEqual(list(reader.PointArrays.Available), ours)
                if path == odd:
                    self.assertEqual(ours, expected)

    def test_point_arrays_load_as_chosen(self):
        reader = self.open(self.series)
        reader.UpdatePipelineInformation()
        time = time_values(reader)[1]
        everything = array_names(output_at(reader, time))
        for chosen in (["velocity_2", "temperature"], ["number"], []):
            with self.subTest(chosen=chosen):
                reader.PointArrays = chosen
                data = output_at(reader, time)
                self.assertEqual(array_names(data), [n for n in everything if n in chosen])
                self.assertGreater(data.GetNumberOfPoints(), 0)
        reader.PointArrays = everything
        self.assertEqual(array_names(output_at(reader, time)), everything)

    def test_damaged_files_are_reported_with_the_modules_message(self):
        with open(self.series, "rb") as file:
            whole = file.read()
        damages = [
            ("cut", whole[:-10]),
            ("badmagic", b"\x07" + whole[1:]),
            ("headeronly", whole[:90]),
        ]
        for name, data in damages:
            with self.subTest(damage=name):
                path = os.path.join(self.folder, f"{name}__bin.ztp")
                with open(path, "wb") as file:
                    file.write(data)
                status, _, errors = support.dump(path)
                self.assertEqual(status, 1)
                message = errors.decode().strip().removeprefix("zuravavere-dump: ")
                self.assertRegex(message, r" at byte [0-9]+$")
                with Messages() as messages:
                    reader = self.open(path)
                    reader.UpdatePipeline()
                self.assertIn(f"zuravavere reader: {message}", messages.text)
                self.assertEqual(time_values(reader), [])

    def test_what_is_not_a_regular_file_is_reported_not_raised(self):
        fifo = os.path.join(self.folder, "fifo__bin.ztp")
        os.mkfifo(fifo)
        folder = os.path.join(self.folder, "folder__bin.ztp")
        os.mkdir(folder)
        for path in (fifo, folder):
            with self.subTest(path=os.path.basename(path)):
                with Messages() as messages:
                    reader = paraview.simple.ZuravavereParticleReader(FileName=path)
                    reader.UpdatePipeline()
                self.assertIn(f"zuravavere reader: {path}: not a regular file", messages.text)
                self.assertNotIn("Traceback", messages.text)
                self.assertEqual(time_values(reader), [])

    def test_a_picture_shows_the_particles(self):
        examples = os.path.join(self.folder, "examples")
        os.mkdir(examples)
        path = str(support.convert_examples(examples))
        reader = self.open(path)
        reader.UpdatePipelineInformation()
        view = GetActiveViewOrCreate("RenderView")
        view.OrientationAxesVisibility = 0
        view.ViewTime = time_values(reader)[-1]
        shown = Show(reader, view)
        ColorBy(shown, ("POINTS", "temperature"))
        shown.RescaleTransferFunctionToDataRange(False, True)
        shown.SetScalarBarVisibility(view, False)
        shown.PointSize = 14
        shown.RenderPointsAsSpheres = 1
        view.CameraPosition = [0, 0, 10]
        view.CameraFocalPoint = [0, 0, 0]
        view.CameraViewUp = [0, 1, 0]
        ResetCamera(view)
        Render(view)
        picture = options.screenshot or os.path.join(self.folder, "particles.png")
        SaveScreenshot(picture, view, ImageResolution=[480, 360])
        Hide(reader, view)
        Render(view)
        empty = os.path.join(self.folder, "empty.png")
        SaveScreenshot(empty, view, ImageResolution=[480, 360])
        background = pixels(empty)
        colours = background.reshape(-1, background.shape[-1])
        self.assertEqual(len(np.unique(colours, axis=0)), 1, "the picture without particles")
        drawn = pixels(picture)
        different = np.any(drawn != background, axis=-1)
        # Twelve particles of some 14 pixels across, a few overlapping.
        self.assertGreater(int(different.sum()), 12 * 50)
        # Coloured by temperature: the dots are of several colours, none grey.
        dots = drawn[different][:, :3].astype(int)
        saturated = dots[(dots.max(axis=1) - dots.min(axis=1)) > 60]
        self.assertGreater(len(saturated), 12 * 20)
        self.assertGreater(len(np.unique(saturated // 32, axis=0)), 3)


def pixels(path):
    reader = vtkPNGReader()
    reader.SetFileName(path)
    reader.Update()
    image = reader.GetOutput()
    width, height, _ = image.GetDimensions()
    values = vtk_to_numpy(image.GetPointData().GetScalars())
    return values.reshape(height, width, -1)


def main():
    """support.main(), but ending without sys.exit when every test passes:
    pvpython under Xvfb that has rendered ends a sys.exit() with an X error
    (GLXBadContext) and status 1, whatever the status asked for."""
    programs = argparse.ArgumentParser(add_help=False)
    for option in ("--converter", "--dump", "--generator", "--examples"):
        programs.add_argument(option, required=True)
    known, rest = programs.parse_known_args()
    vars(support.programs).update(vars(known))
    outcome = unittest.main(module="__main__", argv=[sys.argv[0], *rest], exit=False)
    if not outcome.result.wasSuccessful():
        sys.exit(1)


if __name__ == "__main__":
    main()
