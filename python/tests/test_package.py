"""The package as installed: its version is the project's, and it imports from any folder of the checkout."""

from __future__ import annotations

import re
import subprocess
import sys
from pathlib import Path

import pytest

import brimsel
from conftest import ROOT


def test_the_version_is_the_projects():
    project = re.search(r"project\(Brimsel VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text())
    assert project and brimsel.__version__ == project.group(1)


@pytest.mark.parametrize("folder", [".", "python", "python/tests", "src"])
def test_it_imports_from_inside_the_checkout(folder):
    done = subprocess.run([sys.executable, "-c", "import brimsel; print(brimsel.__file__, brimsel.__version__)"],
                          cwd=ROOT / folder, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    path, version = done.stdout.split()
    assert version == brimsel.__version__ and Path(path) == Path(brimsel.__file__)
