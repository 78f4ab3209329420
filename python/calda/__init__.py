"""Calda: simulador dinámico de una planta termoeléctrica de 600 MW con domo.

    import calda
    sim = calda.Simulation(test=1, test_start=300, test_loops=[3])
    rows = sim.run(until=900, vars=["SupHtrOutTemp", "KREV3Mode"])
    rows["SimTime"], rows["SupHtrOutTemp"]      # arreglos de numpy: las filas de `calda run`

Simulation  una corrida preparada como la prepara `calda run`, avanzada desde Python
catalogue   cada variable con su unidad y su significado
sweep       las filas de una matriz en los trabajadores de un clúster de Dask, resumidas como las
            resume `calda sweep`
CaldaError  cada rechazo del programa, con su mensaje (un ValueError)
"""

from ._calda import CaldaError, Simulation, Snapshot, catalogue
from ._sweep import sweep

__all__ = ["CaldaError", "Simulation", "Snapshot", "catalogue", "sweep"]
