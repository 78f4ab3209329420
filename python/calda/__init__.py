"""Calda: dynamic simulator of a 600 MW fuel-fired drum-boiler power plant.

    import calda
    sim = calda.Simulation(test=1, test_start=300, test_loops=[3])
    rows = sim.run(until=900, vars=["SupHtrOutTemp", "KREV3Mode"])
    rows["SimTime"], rows["SupHtrOutTemp"]      # numpy arrays, the rows of `calda run`

Simulation  a run set up as `calda run` sets it up, stepped from Python
catalogue   every variable with its unit and meaning
sweep       the rows of a matrix over a Dask cluster's workers, summarised as `calda sweep` does
CaldaError  every refusal of the program, with its message (a ValueError)
"""

from ._calda import CaldaError, Simulation, Snapshot, catalogue
from ._sweep import sweep

__all__ = ["CaldaError", "Simulation", "Snapshot", "catalogue", "sweep"]
