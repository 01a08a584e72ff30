"""zuravavere-dump --vtk, read back by VTK itself: every .vtp with
vtkXMLPolyDataReader, the .pvd with Python's XML parser and, where ParaView
provides it, its vtkPVDReader (the time values ParaView sees), everything compared
with the dump's CSV of the same block and with the values the file holds; and
one stored name shown alike by VTK, the dump's other outputs and the Python
module.

  vtk_export_test.py --converter PATH --dump PATH --generator PATH --examples DIR
                     [unittest options]
"""

import json
import os
import resource
import signal
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

from vtkmodules.util.numpy_support import vtk_to_numpy
from vtkmodules.vtkCommonCore import vtkCommand
from vtkmodules.vtkCommonExecutionModel import vtkStreamingDemandDrivenPipeline
from vtkmodules.vtkIOXML import vtkXMLPolyDataReader

try:
    # ParaView's reader of .pvd collections; VTK alone (python3-vtk9) has none.
    from paraview.modules.vtkPVVTKExtensionsIOCore import vtkPVDReader
except ImportError:
    vtkPVDReader = None

import particle_test_support as support
import zuravavere_particles as zp
from particle_test_support import (INFINITY, NAN, NAN_WITH_PAYLOAD, NEGATIVE_INFINITY,
                                   NEGATIVE_NAN, NEGATIVE_ZERO, SMALLEST_SUBNORMAL, Workspace, bits,
                                   csv_float_bits, particle_file, same_float)

# Names as stored, and the array names VTK must show for them.
LABELS = [
    b"u",
    b"a & b",
    b'say "hi"',
    b"<tag>",
    b"\x83\x6f\x83\x43",  # Shift-JIS
    b"blanks   ",
    b"u",
    b"number",
    b"tab\there",
    b"   ",
]
ARRAY_NAMES = ["u", "a & b", 'say "hi"', "<tag>", "\\x83o\\x83C", "blanks", "u_2", "number_2",
               "tab\\x09here", "variable_10"]


# One stored name, Latin-1 and padded with two blanks, and the one text every
# output shows for it; an output that shows it otherwise fails here.
STORED_NAME = b"caf\xe9  "
SHOWN_NAME = "caf\\xE9"


def row(index, *values):
    """x, y, z and one value per variable, derived from INDEX unless given."""
    generated = [bits(index * 0.5 + column / 7.0) for column in range(3 + len(LABELS))]
    return list(values) + generated[len(values):]


BLOCKS = [
    (100, bits(0.5), [row(0, NAN, INFINITY, NEGATIVE_INFINITY, NEGATIVE_ZERO), row(1),
                      row(2, bits(1e30), SMALLEST_SUBNORMAL, NAN_WITH_PAYLOAD, NEGATIVE_NAN)]),
    (-7, bits(0.75), []),
    (300, bits(1.25), [row(i, bits(-i * 1e-3)) for i in range(40)]),
]


class ReadErrors:
    """Collects the errors and warnings a VTK reader raises."""

    def __init__(self, reader):
        self.messages = []
        for event in (vtkCommand.ErrorEvent, vtkCommand.WarningEvent):
            reader.AddObserver(event, self.record)

    def record(self, _caller, event):
        self.messages.append(event)


def read_vtp(path):
    reader = vtkXMLPolyDataReader()
    errors = ReadErrors(reader)
    reader.SetFileName(path)
    reader.Update()
    return reader.GetOutput(), errors.messages


def bit_patterns(vtk_array):
    """The values of a Float32 array as 32-bit patterns, row by row."""
    values = vtk_to_numpy(vtk_array)
    return values.view("<u4" if sys.byteorder == "little" else ">u4").reshape(-1).tolist()


def read_collection(path):
    root = ElementTree.parse(path).getroot()
    assert root.tag == "VTKFile" and root.get("type") == "Collection", root.attrib
    return [(data_set.get("timestep"), data_set.get("file"))
            for data_set in root.find("Collection").findall("DataSet")]


class VtkExportTest(unittest.TestCase):

    def setUp(self):
        self.workspace = Workspace()
        self.addCleanup(self.workspace.close)

    def export(self, file_name, folder):
        result = self.workspace.run(file_name, "--vtk", folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, b"")
        return result.stderr.decode("utf-8", "replace")

    def check_block(self, data, errors, file_name, index, block, array_names):
        """Points, arrays and field data against the CSV of the block and the
        values the file holds."""
        step, time_bits, rows = block
        self.assertEqual(errors, [])
        self.assertEqual(data.GetNumberOfPoints(), len(rows))
        self.assertEqual(data.GetNumberOfVerts(), len(rows))
        self.assertEqual(data.GetNumberOfCells(), len(rows))
        field = data.GetFieldData()
        self.assertEqual(vtk_to_numpy(field.GetArray("step")).tolist(), [step])
        self.assertEqual(bit_patterns(field.GetArray("TIME")), [time_bits])

        csv_rows = self.workspace.csv_rows(file_name, index)
        self.assertEqual(len(csv_rows), len(rows) + 1)
        point_data = data.GetPointData()
        self.assertEqual([point_data.GetArrayName(i) for i in range(point_data.GetNumberOfArrays())],
                         array_names + ["number"])
        if not rows:
            return
        columns = {"Points": bit_patterns(data.GetPoints().GetData())}
        for name in array_names:
            columns[name] = bit_patterns(point_data.GetArray(name))
        numbers = vtk_to_numpy(point_data.GetArray("number")).tolist()
        self.assertEqual(numbers, list(range(1, len(rows) + 1)))
        self.assertEqual(point_data.GetArray("number").GetDataTypeAsString(), "int")

        for p, (expected, csv_row) in enumerate(zip(rows, csv_rows[1:])):
            self.assertEqual(int(csv_row[0]), numbers[p])
            shown = columns["Points"][3 * p:3 * p + 3]
            shown += [columns[name][p] for name in array_names]
            # The file's bits exactly; the CSV's values, where every NaN reads as nan.
            self.assertEqual(shown, expected, f"particle {p + 1}")
            for column, (value, field_text) in enumerate(zip(shown, csv_row[1:])):
                self.assertTrue(same_float(value, csv_float_bits(field_text)),
                                f"particle {p + 1} column {column}: {value:#x} {field_text}")

        # One vertex cell per particle, holding that particle.
        cells = data.GetVerts()
        self.assertEqual(vtk_to_numpy(cells.GetOffsetsArray()).tolist(),
                         list(range(len(rows) + 1)))
        self.assertEqual(vtk_to_numpy(cells.GetConnectivityArray()).tolist(),
                         list(range(len(rows))))

    def check_series(self, file_name, folder, stem, blocks, array_names):
        collection = os.path.join(self.workspace.path(folder), stem + ".pvd")
        data_sets = read_collection(collection)
        self.assertEqual([name for _, name in data_sets],
                         [f"{stem}_{i:04d}.vtp" for i in range(len(blocks))])
        for index, ((_, name), block) in enumerate(zip(data_sets, blocks)):
            with self.subTest(block=index):
                data, errors = read_vtp(os.path.join(self.workspace.path(folder), name))
                self.check_block(data, errors, file_name, index, block, array_names)
        return data_sets

    def test_plain_and_swapped_files_read_back_bit_for_bit(self):
        for swapped in (False, True):
            with self.subTest(swapped=swapped):
                name = "swapped__bin.ztp" if swapped else "plain__bin.ztp"
                stem = "swapped_" if swapped else "plain_"
                self.workspace.write(name, particle_file(LABELS, BLOCKS, swapped))
                note = self.export(name, "out")
                data_sets = self.check_series(name, "out", stem, BLOCKS, ARRAY_NAMES)
                # A block of no particles has TIME 0.75 here: the times increase.
                self.assertEqual([float(step) for step, _ in data_sets], [0.5, 0.75, 1.25])
                self.assertIn("time steps are the blocks' TIME", note)

    def test_files_are_in_the_machines_byte_order_with_64_bit_headers(self):
        self.workspace.write("run__bin.ztp", particle_file(LABELS, BLOCKS, swapped=True))
        self.export("run__bin.ztp", "out")
        for name in ("run__0000.vtp", "run__0002.vtp"):
            with open(os.path.join(self.workspace.path("out"), name), "rb") as file:
                text = file.read()
            head = text[:text.index(b"_", text.index(b"<AppendedData"))].decode("utf-8")
            root_tag = head[head.index("<VTKFile"):head.index(">", head.index("<VTKFile"))]
            self.assertIn('type="PolyData"', root_tag)
            self.assertIn('header_type="UInt64"', root_tag)
            order = "LittleEndian" if sys.byteorder == "little" else "BigEndian"
            self.assertIn(f'byte_order="{order}"', root_tag)
            self.assertIn('<AppendedData encoding="raw">', head)
            self.assertTrue(text.endswith(b"</AppendedData>\n</VTKFile>\n"))

    def test_a_block_of_no_particles_keeps_its_step_and_nan_time(self):
        """The converter stores such a TIME as 0/0, a NaN with its sign bit set:
        the note shows it as nan, VTK and the Python module keep its bits."""
        labels = [b"u"]
        blocks = [(1, bits(2.0), [[bits(1.0), bits(2.0), bits(3.0), bits(4.0)]]),
                  (2, NEGATIVE_NAN, [])]
        self.workspace.write("gap__bin.ztp", particle_file(labels, blocks))
        note = self.export("gap__bin.ztp", "out")
        data_sets = self.check_series("gap__bin.ztp", "out", "gap_", blocks, ["u"])
        self.assertEqual([step for step, _ in data_sets], ["1", "2"])
        self.assertIn("time steps are the step numbers: block 1's TIME (nan) is not finite", note)
        module_time = zp.read(self.workspace.path("gap__bin.ztp")).blocks[1].time
        self.assertEqual(struct.unpack("<I", struct.pack("<f", module_time))[0], NEGATIVE_NAN)

    def test_time_steps_are_time_else_steps_else_indices_as_asked(self):
        """Each source is taken when it increases strictly from block to block
        (TIME also finite), else the next of TIME, step number, block index;
        the note says which and why, and ParaView's reader gets those times."""
        def blocks_of(*steps_and_times):
            return [(step, time, [[bits(0.0)] * 4]) for step, time in steps_and_times]
        increasing = blocks_of((10, bits(-1.0)), (20, bits(0.0)), (30, bits(1e-3)))
        gap = blocks_of((1, bits(2.0)), (2, NEGATIVE_NAN), (3, bits(4.0)))
        same_steps = blocks_of((5, bits(1.0)), (5, bits(2.0)))
        neither = blocks_of((7, bits(1.0)), (7, bits(1.0)), (3, INFINITY))
        fewer_steps = blocks_of((30, bits(2.0)), (20, bits(1.0)))
        to_indices = "time steps are the block indices"
        cases = [
            ("increasing", increasing, [], ["-1", "0", "0.001"], "time steps are the blocks' TIME"),
            ("increasing", increasing, ["--time", "time"], ["-1", "0", "0.001"],
             "time steps are the blocks' TIME (--time time)"),
            ("increasing", increasing, ["--time", "step"], ["10", "20", "30"],
             "time steps are the step numbers (--time step)"),
            ("increasing", increasing, ["--time=index"], ["0", "1", "2"],
             to_indices + " (--time index)"),
            # The last --time counts.
            ("increasing", increasing, ["--time", "index", "--time=step"], ["10", "20", "30"],
             "time steps are the step numbers (--time step)"),
            ("gap", gap, [], ["1", "2", "3"],
             "time steps are the step numbers: block 1's TIME (nan) is not finite"),
            ("gap", gap, ["--time", "time"], ["1", "2", "3"],
             "time steps are the step numbers, not the blocks' TIME (--time time): "
             "block 1's TIME (nan) is not finite"),
            ("same steps", same_steps, [], ["1", "2"], "time steps are the blocks' TIME"),
            # A step number that falls back goes to the indices, not back to TIME.
            ("same steps", same_steps, ["--time", "step"], ["0", "1"],
             to_indices + ", not the step numbers (--time step): "
             "block 1's step (5) is not greater than block 0's step (5)"),
            ("neither", neither, [], ["0", "1", "2"],
             to_indices + ": block 1's TIME (1) is not greater than block 0's TIME (1); "
             "block 1's step (7) is not greater than block 0's step (7)"),
            ("neither", neither, ["--time", "time"], ["0", "1", "2"],
             to_indices + ", not the blocks' TIME (--time time): block 1's TIME (1) is not "
             "greater than block 0's TIME (1); block 1's step (7) is not greater than "
             "block 0's step (7)"),
            ("fewer steps", fewer_steps, [], ["0", "1"],
             to_indices + ": block 1's TIME (1) is not greater than block 0's TIME (2); "
             "block 1's step (20) is not greater than block 0's step (30)"),
        ]
        for number, (what, blocks, options, steps, note) in enumerate(cases):
            with self.subTest(what, options=options):
                self.workspace.write("t__bin.ztp", particle_file([b"v"], blocks))
                folder = f"case{number}"
                result = self.workspace.run("t__bin.ztp", "--vtk", folder, *options)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr.decode(),
                                 f"zuravavere-dump: {folder}/t_.pvd: {note}\n")
                collection = os.path.join(self.workspace.path(folder), "t_.pvd")
                self.assertEqual([step for step, _ in read_collection(collection)], steps)
                self.check_reader_times(collection, [float(step) for step in steps], blocks)

    def check_reader_times(self, collection, times, blocks):
        """ParaView's own reader of the collection: its time values, and at
        each the block whose .vtp the entry names."""
        if vtkPVDReader is None:
            print("ParaView's vtkPVDReader is missing: the .pvd's times are checked as XML only",
                  file=sys.stderr)
            return
        reader = vtkPVDReader()
        errors = ReadErrors(reader)
        reader.SetFileName(collection)
        reader.UpdateInformation()
        self.assertEqual(list(reader.GetOutputInformation(0).Get(
            vtkStreamingDemandDrivenPipeline.TIME_STEPS())), times)
        for time, (step, _, rows) in zip(times, blocks):
            reader.UpdateTimeStep(time)
            data = reader.GetOutputDataObject(0)
            self.assertEqual(vtk_to_numpy(data.GetFieldData().GetArray("step")).tolist(), [step])
            self.assertEqual(data.GetNumberOfPoints(), len(rows))
        self.assertEqual(errors.messages, [])

    def test_the_converters_output_of_the_example_series(self):
        support.convert_examples(self.workspace.folder)
        self.export("run__bin.ztp", "run_vtk")
        data_sets = read_collection(self.workspace.path("run_vtk/run_.pvd"))
        self.assertEqual(len(data_sets), 3)
        for index, (step, name) in enumerate(data_sets):
            data, errors = read_vtp(self.workspace.path("run_vtk/" + name))
            self.assertEqual(errors, [])
            csv_rows = self.workspace.csv_rows("run__bin.ztp", index)
            self.assertEqual(csv_rows[0], ["particle", "x", "y", "z", "time(ZTP)", "velocity",
                                           "temperature"])
            points = bit_patterns(data.GetPoints().GetData())
            temperature = bit_patterns(data.GetPointData().GetArray("temperature"))
            for p, csv_row in enumerate(csv_rows[1:]):
                self.assertEqual(points[3 * p:3 * p + 3], [csv_float_bits(f) for f in csv_row[1:4]])
                self.assertEqual(temperature[p], csv_float_bits(csv_row[6]))
            field = data.GetFieldData()
            self.assertEqual(vtk_to_numpy(field.GetArray("step")).tolist(), [100 * (index + 1)])
            self.assertEqual(csv_float_bits(step), bit_patterns(field.GetArray("TIME"))[0])

    def test_one_stored_name_shows_alike_in_every_output(self):
        blocks = [(1, bits(1.0), [[bits(1.0), bits(2.0), bits(3.0), bits(4.0)]])]
        self.workspace.write("cafe__bin.ztp", particle_file([STORED_NAME], blocks))

        table = self.workspace.run("cafe__bin.ztp")
        self.assertEqual(table.returncode, 0, table.stderr)
        lines = table.stdout.decode("utf-8").splitlines()
        self.assertIn("     1  " + SHOWN_NAME, lines)
        self.assertIn(f"  {SHOWN_NAME}  {4:12g}  {4:12g}", lines)

        self.assertEqual(self.workspace.csv_rows("cafe__bin.ztp", 0)[0],
                         ["particle", "x", "y", "z", SHOWN_NAME])

        report = self.workspace.run("cafe__bin.ztp", "--json")
        self.assertEqual(report.returncode, 0, report.stderr)
        document = json.loads(report.stdout.decode("utf-8"))
        self.assertEqual(document["variables"], [SHOWN_NAME])
        self.assertEqual(document["blocks"][0]["ranges"][3]["column"], SHOWN_NAME)
        # Beside the shown name, the stored bytes: one character per byte.
        self.assertEqual(document["stored_names"], ["caf\u00e9  "])
        self.assertEqual(document["stored_names"][0].encode("latin-1"), STORED_NAME)

        self.export("cafe__bin.ztp", "out")
        data, errors = read_vtp(self.workspace.path("out/cafe__0000.vtp"))
        self.check_block(data, errors, "cafe__bin.ztp", 0, blocks[0], [SHOWN_NAME])

        unknown = self.workspace.run("cafe__bin.ztp", "--plot", "0", "p.png", "--color", "tea")
        if b"this build draws no pictures" in self.workspace.run("--help").stdout:
            # Built without pictures: --plot is refused before the names are read.
            self.assertEqual(unknown.returncode, 2, unknown.stderr)
        else:
            self.assertEqual(unknown.returncode, 1)
            self.assertTrue(unknown.stderr.decode("utf-8").endswith(
                f': --color tea: no such variable; the file has "{SHOWN_NAME}"\n'), unknown.stderr)
            chosen = self.workspace.run("cafe__bin.ztp", "--plot", "0", "p.png", "--size",
                                        "400x400", "--color", SHOWN_NAME)
            self.assertEqual(chosen.returncode, 0, chosen.stderr)

        particles = zp.read(self.workspace.path("cafe__bin.ztp"))
        self.assertEqual(particles.names, (SHOWN_NAME,))
        self.assertEqual(particles.field_names, (SHOWN_NAME,))
        self.assertEqual(particles.raw_names, (STORED_NAME,))

    def test_long_names_and_many_blocks_cross_the_pieces_files_are_written_in(self):
        """A .vtp of 1,000 long array names (XML of hundreds of KB) and a
        collection of 2,000 entries, each written in pieces as it is made."""
        labels = [b"%04d&\xe9" % i + b"n" * 74 for i in range(1000)]
        names = ["%04d&\\xE9" % i + "n" * 74 for i in range(1000)]
        block = (3, bits(0.25), [[bits(float(c)) for c in range(3 + len(labels))]])
        self.workspace.write("long__bin.ztp", particle_file(labels, [block]))
        self.export("long__bin.ztp", "long")
        self.check_series("long__bin.ztp", "long", "long_", [block], names)

        blocks = [(i, bits(i / 8.0), []) for i in range(2000)]
        self.workspace.write("many__bin.ztp", particle_file([b"v"], blocks))
        note = self.export("many__bin.ztp", "many")
        self.assertIn("time steps are the blocks' TIME", note)
        self.assertEqual(read_collection(self.workspace.path("many/many_.pvd")),
                         [(repr(i / 8.0).removesuffix(".0"), f"many__{i:04d}.vtp")
                          for i in range(2000)])

    def test_folders_are_created_and_files_replaced(self):
        blocks = [(1, bits(1.0), [[bits(1.0)] * 4])]
        self.workspace.write("a__bin.ztp", particle_file([b"v"], blocks))
        os.makedirs(self.workspace.path("old"))
        self.workspace.write("old/a__0000.vtp", b"x" * 100000)
        self.workspace.write("old/a_.pvd", b"<not xml")
        for folder in ("new/deeper", "old"):
            with self.subTest(folder):
                self.export("a__bin.ztp", folder)
                self.check_series("a__bin.ztp", folder, "a_", blocks, ["v"])

    def test_failures_name_the_file_and_the_reason(self):
        self.workspace.write("a__bin.ztp", particle_file([b"v"], [(1, bits(1.0), [])]))
        self.workspace.write("plain_file", b"")
        os.makedirs(self.workspace.path("taken/a__0000.vtp"))
        cases = [
            ("plain_file", "zuravavere-dump: plain_file: cannot create the folder: "),
            ("taken", "zuravavere-dump: taken/a__0000.vtp: cannot create: Is a directory\n"),
        ]
        for folder, message in cases:
            with self.subTest(folder):
                result = self.workspace.run("a__bin.ztp", "--vtk", folder)
                self.assertEqual(result.returncode, 1)
                self.assertTrue(result.stderr.decode().startswith(message), result.stderr)
                self.assertEqual(result.stdout, b"")
        # A pipe cannot be read twice.
        piped = subprocess.run([support.programs.dump, "/dev/stdin", "--vtk", "piped"],
                               input=particle_file([b"v"], BLOCKS_OF_ONE),
                               cwd=self.workspace.folder, capture_output=True, check=False)
        self.assertEqual(piped.returncode, 1)
        self.assertEqual(piped.stderr, b"zuravavere-dump: /dev/stdin: --vtk reads the file twice "
                         b"and cannot go back in it: Illegal seek\n")
        self.assertFalse(os.path.exists(self.workspace.path("piped")))
        # A damaged file is refused before anything is written.
        self.workspace.write("cut__bin.ztp", particle_file([b"v"], BLOCKS_OF_ONE)[:-3])
        result = self.workspace.run("cut__bin.ztp", "--vtk", "cut")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"cut__bin.ztp: block 1 announces 1 particles", result.stderr)
        self.assertFalse(os.path.exists(self.workspace.path("cut")))

    def test_a_write_that_fails_partway_leaves_no_partial_file(self):
        """A write refused partway, here by the file size limit as a full disk
        would: the files before it stay whole, nothing is left of the one being
        written, and a file of its name from an earlier export stays as it was."""
        small = (1, bits(1.0), [[bits(1.0)] * 4])
        # 5000 particles of seven words in the file: 140 kB, past the limit.
        big = (2, bits(2.0), [[bits(float(i))] * 4 for i in range(5000)])
        self.workspace.write("a__bin.ztp", particle_file([b"v"], [small, big]))
        os.makedirs(self.workspace.path("out"))
        self.workspace.write("out/a__0001.vtp", b"an earlier export")
        limit = 64 * 1024

        def limit_file_size():
            # SIGXFSZ at its default: the dump ignores it itself, so that the
            # write fails with EFBIG instead of ending the run.
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        result = subprocess.run([support.programs.dump, "a__bin.ztp", "--vtk", "out"],
                                cwd=self.workspace.folder, capture_output=True, check=False,
                                preexec_fn=limit_file_size, restore_signals=False)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr,
                         b"zuravavere-dump: out/a__0001.vtp: cannot write: File too large\n")
        self.assertEqual(result.stdout, b"")
        self.assertEqual(sorted(os.listdir(self.workspace.path("out"))),
                         ["a__0000.vtp", "a__0001.vtp"])
        with open(self.workspace.path("out/a__0001.vtp"), "rb") as file:
            self.assertEqual(file.read(), b"an earlier export")
        data, errors = read_vtp(self.workspace.path("out/a__0000.vtp"))
        self.check_block(data, errors, "a__bin.ztp", 0, small, ["v"])


BLOCKS_OF_ONE = [(1, bits(1.0), [[bits(1.0)] * 4]), (2, bits(2.0), [[bits(2.0)] * 4])]


if __name__ == "__main__":
    support.main()
