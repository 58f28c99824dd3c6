"""The package as installed: it imports from any folder of the checkout, never from its sources."""

from __future__ import annotations

import subprocess
import sys
from pathlib import Path

import pytest

import brimsel
from conftest import ROOT


@pytest.mark.parametrize("folder", [".", "python", "python/tests", "src"])
def test_it_imports_from_inside_the_checkout(folder):
    done = subprocess.run([sys.executable, "-c", "import brimsel; print(brimsel.__file__)"],
                          cwd=ROOT / folder, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert Path(done.stdout.strip()) == Path(brimsel.__file__)
