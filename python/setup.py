"""Builds the brimsel extension from the library's own sources and flags, in a temporary folder."""

import atexit
import os
import platform
import re
import shutil
import sysconfig
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.build_py import build_py

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent

# Every path into the library's tree is named here and nowhere else.
SOURCE_LISTS = ROOT / "src" / "sources.cmake"  # BRIMSEL_LIBRARY_SOURCES, BRIMSEL_REPORT_SOURCES, relative to src/
WARNINGS = ROOT / "cmake" / "BrimselWarnings.cmake"  # the warning set of the project's own code
VERSION_FILE = ROOT / "CMakeLists.txt"  # project(Brimsel VERSION x.y.z ...)
INCLUDE_DIRS = (ROOT / "src", ROOT / "include")
HEADERS = {  # included by the extension through these macros
    "BRIMSEL_DIGIT_VALUE_HEADER": "text/digit_value.h",  # DigitValue, kDigitValueMax
    "BRIMSEL_KIND_TABLE_HEADER": "entry/kind_table.h",  # kKindTable, kInstallMode
    "BRIMSEL_COMPARE_HEADER": "report/compare/version_compare.h",  # OperatorOf, CompareVersions
    "BRIMSEL_EXPLAIN_HEADER": "report/explain/explain.h",  # Explain, CallReport
    "BRIMSEL_IDENTIFIER_NAMES_HEADER": "report/words/identifier_names.h",  # RuleName and the others
    "BRIMSEL_LINT_HEADER": "report/lint/lint_call.h",  # LintLines, Finding
    "BRIMSEL_WORDS_HEADER": "report/words/words.h",  # HazardName
}


def cmake_text(path):
    if not path.is_file():
        raise SystemExit(f"{path} is missing: build from a checkout of the repository")
    return path.read_text()


def source_list(name):
    """The sources that src/CMakeLists.txt compiles as the list `name`, relative to this folder."""
    found = re.search(rf"set\({name}\n((?:  \S+\.cpp\n)+)\)", cmake_text(SOURCE_LISTS))
    if not found:
        raise SystemExit(f"no set({name} ...) of .cpp files, one a line, in {SOURCE_LISTS}")
    return [os.path.relpath(ROOT / "src" / line.strip(), HERE) for line in found.group(1).splitlines()]


def extension_sources():
    """The extension's own sources: every .cpp of ext/, in a fixed order."""
    return sorted(path.relative_to(HERE).as_posix() for path in (HERE / "ext").glob("*.cpp"))


def warning_flags():
    found = re.search(r"target_compile_options\(\$\{target\} PRIVATE ((?:-W\S+ ?)+)\)", cmake_text(WARNINGS))
    if not found:
        raise SystemExit(f"no GCC warning flags in {WARNINGS}")
    return found.group(1).split()


def version():
    found = re.search(r"project\(\s*Brimsel\s+VERSION\s+([0-9.]+)", cmake_text(VERSION_FILE))
    if not found:
        raise SystemExit(f"no project version in {VERSION_FILE}")
    return found.group(1)


def flags():
    """The flags of every source, those of the library's own routines, and the link's, as CMake builds them:
    C++20, the project's warnings as errors, Release or BRIMSEL_SANITIZE=address."""
    python_include = sysconfig.get_paths()["include"]
    common = ["-std=c++20", "-fvisibility=hidden", "-fvisibility-inlines-hidden", *warning_flags(),
              # Python's and NumPy's headers are not ours to hold to our warnings.
              "-isystem", python_include, "-isystem", numpy.get_include(),
              # Python's own flags add -fwrapv and the stack protector, which the library's builds do not have.
              "-fno-wrapv", "-fno-stack-protector"]
    # The report raises only for memory running out, which the extension answers as MemoryError.
    library = ["-fno-exceptions"]
    if platform.machine() in ("x86_64", "AMD64"):
        library.append("-mstringop-strategy=unrolled_loop")
    link = []
    sanitize = os.environ.get("BRIMSEL_SANITIZE", "")
    if sanitize == "address":
        sanitizers = ["-fsanitize=address,undefined", "-fno-sanitize-recover=all", "-fno-omit-frame-pointer"]
        common += sanitizers + ["-O1", "-g"]
        link += sanitizers
    elif sanitize:
        raise SystemExit(f'BRIMSEL_SANITIZE is "{sanitize}"; use address or leave it empty')
    else:
        common += ["-O3", "-DNDEBUG"]
    return common, common + library, link


class Module(Extension):
    """An extension whose sources come in groups, each compiled with flags of its own."""

    def __init__(self, name, groups, **options):
        super().__init__(name, sources=[source for sources, _ in groups for source in sources], **options)
        self.groups = groups


class BuildModule(build_ext):
    """Compiles every source of a Module at once, each with its group's flags, and links them as one module."""

    def build_extension(self, ext):
        if not isinstance(ext, Module):
            return super().build_extension(ext)
        jobs = self.parallel if isinstance(self.parallel, int) and self.parallel > 0 else None
        jobs = jobs or int(os.environ.get("BRIMSEL_JOBS") or os.cpu_count() or 1)  # as the project's scripts share
        # Sources are named from this folder, so that ../src/x.cpp lands in build_temp/src/x.o.
        objects_dir = os.path.join(self.build_temp, HERE.name)
        os.makedirs(objects_dir, exist_ok=True)

        def compile_one(job):
            source, args = job
            return self.compiler.compile([source], output_dir=objects_dir, macros=ext.define_macros,
                                         include_dirs=ext.include_dirs, debug=self.debug, extra_postargs=args)

        with ThreadPoolExecutor(jobs) as pool:
            compiled = pool.map(compile_one, [(source, args) for sources, args in ext.groups for source in sources])
            objects = [path for paths in compiled for path in paths]
        self.compiler.link_shared_object(
            objects, self.get_ext_fullpath(ext.name), libraries=self.get_libraries(ext),
            library_dirs=ext.library_dirs, extra_postargs=ext.extra_link_args,
            export_symbols=self.get_export_symbols(ext), debug=self.debug, build_temp=self.build_temp,
            target_lang="c++")


class BuildPackage(build_py):
    """Writes brimsel/_version.py into the build, from the project's version (into the sources for an editable
    install, which imports them where they are, beside the extension that build_ext puts there)."""

    def version_file(self):
        editable = getattr(self, "editable_mode", False)
        return Path(self.get_package_dir("brimsel") if editable else self.build_lib + "/brimsel") / "_version.py"

    def run(self):
        super().run()
        banner = '"""The project\'s version, from its CMakeLists.txt."""'
        self.version_file().write_text(f'{banner}\n\n__version__ = "{version()}"\n')

    def get_outputs(self, include_bytecode=True):
        return [*super().get_outputs(include_bytecode), str(self.version_file())]


def temporary_build():
    """A folder of this run's own for every build step, so that nothing is written into the checkout."""
    base = tempfile.mkdtemp(prefix="brimsel-build-")
    atexit.register(shutil.rmtree, base, ignore_errors=True)
    return {"build": {"build_base": base}, "egg_info": {"egg_base": base}}


common_flags, library_flags, link_flags = flags()
setup(
    version=version(),
    ext_modules=[
        Module(
            "brimsel._brimsel",
            groups=[
                (source_list("BRIMSEL_LIBRARY_SOURCES"), library_flags),
                (source_list("BRIMSEL_REPORT_SOURCES") + extension_sources(), common_flags),
            ],
            include_dirs=[os.path.relpath(path, HERE) for path in INCLUDE_DIRS],
            define_macros=[(name, f'"{header}"') for name, header in HEADERS.items()]
            + [("NPY_NO_DEPRECATED_API", "NPY_1_7_API_VERSION")],
            extra_link_args=link_flags,
            language="c++",
        )
    ],
    cmdclass={"build_ext": BuildModule, "build_py": BuildPackage},
    options=temporary_build(),
)
