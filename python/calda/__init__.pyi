# Typed stub of the calda package (the compiled module and the sweep), for editors and type checkers.
#
# The language: the module's messages (every CaldaError and TypeError it raises), the notices of
# Simulation.notices() and the meanings of catalogue() are in the module's language, "es" (the
# default) or "en". At import it is the environment's, as the program's: LC_ALL, LC_MESSAGES or LANG,
# the first that is set; Spanish unless that names English (en, en_US.UTF-8, ...). set_language()
# changes it for what comes after (in this process and in the workers of the sweeps it starts), and
# language() says which it is. The docstrings are written once, at import, in the environment's
# language: Spanish, or English when the environment asks for English; set_language does not change
# them.
import os
from typing import Any, Literal, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt

class CaldaError(ValueError): ...

class Snapshot:
    @property
    def time(self) -> float: ...

class Simulation:
    def __init__(
        self,
        *,
        op: Optional[float] = None,
        test: Optional[Literal[1, 2]] = None,
        test_start: Optional[float] = None,
        test_loops: Optional[Sequence[int]] = None,
        ic: Optional[str] = None,
        scenario: Optional[str] = None,
        generator_damping: Optional[float] = None,
        ic_dir: Optional[str] = None,
    ) -> None: ...
    @staticmethod
    def load(path: str, *, ic_dir: Optional[str] = None) -> "Simulation": ...
    def step(self, n: int = 1) -> int: ...
    def run(
        self, until: float, vars: Optional[Sequence[str]] = None, every: Optional[float] = None
    ) -> dict[str, npt.NDArray[np.float64]]: ...
    def get(self, name: str) -> float: ...
    def set(self, name: str, value: float) -> None: ...
    def apply(self, line: str) -> None: ...
    def scenario(self, path: str) -> None: ...
    def notices(self) -> list[tuple[str, str]]: ...
    def save(self, path: str, description: str = "") -> None: ...
    def snapshot(self) -> Snapshot: ...
    def restore(self, snapshot: Snapshot) -> None: ...
    @property
    def time(self) -> float: ...
    @property
    def ticks(self) -> int: ...
    @property
    def limit(self) -> Optional[str]: ...

def catalogue() -> list[dict[str, str]]: ...
def set_language(lang: Literal["es", "en"]) -> None: ...  # CaldaError for any other value
def language() -> Literal["es", "en"]: ...
def sweep(
    matrix: Union[str, os.PathLike[str], Sequence[dict[str, Any]]],
    client: Any = None,
    vars: Optional[Sequence[str]] = None,
    *,
    as_frame: bool = False,
    ic_dir: Optional[Union[str, os.PathLike[str]]] = None,
) -> Any: ...
