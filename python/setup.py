"""Builds the brimsel extension from the library's own sources in this repository."""

import os
import platform
import re
from pathlib import Path

import numpy
import sysconfig
from setuptools import Extension, setup

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent

# Every path into the library's tree is named here and nowhere else.
LIBRARY_SOURCES = ROOT / "src"  # every .cpp below it is the library, but for what LEFT_OUT names
LEFT_OUT = ("cli/", "wasm/", "entry/dll_main.cpp")  # the command line and the WebAssembly module (folders), the Windows entry point
# The tools' form of the library, with the trace that explain and lint read; check pays one test a step for it.
LIBRARY_MACROS = []
INCLUDE_DIRS = (ROOT / "src", ROOT / "include")
HEADERS = {  # included by ext/module.cpp through these macros
    "BRIMSEL_DIGIT_VALUE_HEADER": "text/digit_value.h",  # DigitValue, kDigitValueMax
    "BRIMSEL_KIND_TABLE_HEADER": "entry/kind_table.h",  # kKindTable, kInstallMode
    "BRIMSEL_COMPARE_HEADER": "report/compare/version_compare.h",  # OperatorOf, CompareVersions
    "BRIMSEL_EXPLAIN_HEADER": "report/explain/explain.h",  # Explain, CallReport
    "BRIMSEL_IDENTIFIER_NAMES_HEADER": "report/words/identifier_names.h",  # RuleName and the others
    "BRIMSEL_LINT_HEADER": "report/lint/lint_call.h",  # LintLines, Finding
    "BRIMSEL_WORDS_HEADER": "report/words/words.h",  # HazardName
}
VERSION_FILE = ROOT / "CMakeLists.txt"  # project(Brimsel VERSION x.y.z ...)


def library_sources():
    def left_out(relative):
        return any(relative == name or (name.endswith("/") and relative.startswith(name)) for name in LEFT_OUT)

    sources = sorted(
        path for path in LIBRARY_SOURCES.rglob("*.cpp") if not left_out(path.relative_to(LIBRARY_SOURCES).as_posix())
    )
    if not sources:
        raise SystemExit(f"no library sources below {LIBRARY_SOURCES}: build from a checkout of the repository")
    return [os.path.relpath(path, HERE) for path in sources]


def library_headers():
    """Every header the sources may include, so that a change to one rebuilds the module."""
    headers = [path for folder in INCLUDE_DIRS for path in folder.rglob("*.h")]
    return sorted(os.path.relpath(path, HERE) for path in headers)


def version():
    found = re.search(r"project\(\s*Brimsel\s+VERSION\s+([0-9.]+)", VERSION_FILE.read_text())
    if not found:
        raise SystemExit(f"no project version in {VERSION_FILE}")
    return found.group(1)


def flags():
    """The library's own flags: C++20, its warnings as errors (exceptions only for memory running out in the
    report, which becomes MemoryError); BRIMSEL_SANITIZE=address
    adds its sanitizer flags."""
    python_include = sysconfig.get_paths()["include"]
    compile_args = [
        "-std=c++20",
        "-fvisibility=hidden",
        "-fvisibility-inlines-hidden",
        "-Wall",
        "-Wextra",
        "-Wpedantic",
        "-Werror",
        # Python's and NumPy's headers are not ours to hold to our warnings.
        "-isystem",
        python_include,
        "-isystem",
        numpy.get_include(),
    ]
    # Python's own flags add -fwrapv and the stack protector, which the library's builds do not have.
    compile_args += ["-fno-wrapv", "-fno-stack-protector"]
    link_args = []
    if platform.machine() in ("x86_64", "AMD64"):
        compile_args.append("-mstringop-strategy=unrolled_loop")
    sanitize = os.environ.get("BRIMSEL_SANITIZE", "")
    if sanitize == "address":
        sanitizers = ["-fsanitize=address,undefined", "-fno-sanitize-recover=all", "-fno-omit-frame-pointer"]
        compile_args += sanitizers + ["-O1", "-g"]
        link_args += sanitizers
    elif sanitize:
        raise SystemExit(f'BRIMSEL_SANITIZE is "{sanitize}"; use address or leave it empty')
    else:
        compile_args += ["-O3", "-DNDEBUG"]
    return compile_args, link_args, sanitize


def build_options(sanitize):
    """Objects of the plain and the sanitized build apart, in the repository's build folder."""
    base = ROOT / "build" / "python" / ("setuptools-" + (sanitize or "release"))
    base.mkdir(parents=True, exist_ok=True)
    return {
        "build": {"build_base": str(base)},
        "build_ext": {"parallel": os.cpu_count() or 1},
        "egg_info": {"egg_base": str(base)},
    }


compile_args, link_args, sanitize = flags()
setup(
    version=version(),
    ext_modules=[
        Extension(
            "brimsel._brimsel",
            sources=["ext/module.cpp", *library_sources()],
            depends=library_headers(),
            include_dirs=[os.path.relpath(path, HERE) for path in INCLUDE_DIRS],
            define_macros=[(name, f'"{header}"') for name, header in HEADERS.items()] + LIBRARY_MACROS
            + [("NPY_NO_DEPRECATED_API", "NPY_1_7_API_VERSION")],
            extra_compile_args=compile_args,
            extra_link_args=link_args,
            language="c++",
        )
    ],
    options=build_options(sanitize),
)
