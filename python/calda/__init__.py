# The package's docstring, like the module's others, is a text of the tables (py.doc.pkg.package), in
# the environment's language at import.
from . import _calda
from ._calda import CaldaError, Simulation, Snapshot, catalogue, language, set_language
from ._sweep import sweep

__doc__ = _calda._doc("py.doc.pkg.package")
__all__ = ["CaldaError", "Simulation", "Snapshot", "catalogue", "language", "set_language", "sweep"]
