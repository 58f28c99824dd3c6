// Python's and NumPy's C APIs for every file of the extension; NumPy's table is imported once, by the module.
#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#define PY_ARRAY_UNIQUE_SYMBOL brimsel_numpy_api
#ifndef BRIMSEL_IMPORTS_NUMPY
#define NO_IMPORT_ARRAY
#endif
#include <numpy/arrayobject.h>
#include <numpy/arrayscalars.h>
