"""Run by installed_package_test.sh in the virtual environment pip installed
the package into: the module imported is the installed one, not the source
tree's; its metadata holds what pyproject.toml declares and every file of
the package; and its version, the metadata's and zuravavere-dump --version
agree (they are read from one file, python/zuravavere_particles/_version.py)."""

import importlib.metadata
import re
import sys
import unittest
from pathlib import Path

import particle_test_support as support
import zuravavere_particles as zp

SOURCE_PACKAGE = Path(__file__).resolve().parents[2] / "python" / "zuravavere_particles"


class InstalledPackage(unittest.TestCase):
    def setUp(self):
        self.distribution = importlib.metadata.distribution("zuravavere-particles")

    def test_the_module_is_the_installed_one(self):
        module = Path(zp.__file__).resolve()
        self.assertNotEqual(sys.prefix, sys.base_prefix, "not run in a virtual environment")
        self.assertTrue(module.is_relative_to(Path(sys.prefix).resolve()), module)
        self.assertFalse(module.is_relative_to(SOURCE_PACKAGE.parent), module)
        listed = self.distribution.locate_file("zuravavere_particles/__init__.py")
        self.assertEqual(module, Path(listed).resolve())

    def test_metadata_version_and_dump_version_agree(self):
        status, output, errors = support.dump("--version")
        self.assertEqual((status, errors), (0, b""))
        self.assertEqual(output.decode(), f"zuravavere-dump {zp.__version__}\n")
        self.assertEqual(self.distribution.version, zp.__version__)
        self.assertEqual(importlib.metadata.version("zuravavere-particles"), zp.__version__)

    def test_metadata_declares_numpy_and_the_pandas_extra_and_holds_every_file(self):
        self.assertEqual(self.distribution.metadata["Name"], "zuravavere-particles")
        # Spaces and quotes differ from one setuptools to another.
        requires = sorted(re.sub(r"[\s'\"]", "", line) for line in self.distribution.requires)
        self.assertEqual(requires, ["numpy", "pandas;extra==pandas"])
        self.assertEqual(self.distribution.metadata.get_all("Provides-Extra"), ["pandas"])
        installed = {path.name for path in self.distribution.files
                     if path.parent.name == "zuravavere_particles" and path.suffix == ".py"}
        self.assertEqual(installed, {path.name for path in SOURCE_PACKAGE.glob("*.py")})


if __name__ == "__main__":
    support.main()
