"""A Python file loaded as a module under a name of its own, for models and
case tables that share a file name (model.py, make_cases.py) across folders
and so cannot be imported by name from one path."""

import importlib.machinery
import types


def load_module_file(name, path):
    loader = importlib.machinery.SourceFileLoader(name, path)
    module = types.ModuleType(name)
    module.__file__ = path
    loader.exec_module(module)
    return module
