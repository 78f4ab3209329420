"""The module's language: Spanish by default, English when the environment asks for it at import or
set_language("en") chooses it; the refusals, the notices and the catalogue's meanings follow it, the
docstrings stay in the environment's language of the import."""

import ast
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

import calda
from calda import _calda

PYTHON_DIR = Path(__file__).resolve().parent.parent


@pytest.fixture
def lang():
    """set_language for one test: the language before it is back after it."""
    before = calda.language()
    yield calda.set_language
    calda.set_language(before)


@pytest.mark.parametrize(
    "language, unknown, bad_language, drum_press",
    [
        ("es", "la variable «NoSuchVar» no está en el catálogo (vea calda.catalogue())",
         "calda.set_language: «fr» no es es ni en", "presión en el domo"),
        ("en", "the variable “NoSuchVar” is not in the catalogue (see calda.catalogue())",
         "calda.set_language: “fr” is neither es nor en", "drum pressure"),
    ],
)
def test_refusals_and_meanings_are_in_the_modules_language(lang, language, unknown, bad_language, drum_press):
    lang(language)
    assert calda.language() == language
    with pytest.raises(calda.CaldaError) as refused:
        calda.sweep([{"op": 100, "until": 5}], vars=["NoSuchVar"])
    assert str(refused.value) == unknown
    with pytest.raises(calda.CaldaError) as refused:
        calda.set_language("fr")
    assert str(refused.value) == bad_language
    assert calda.language() == language
    rows = {c["name"]: c for c in calda.catalogue()}
    assert rows["DrumPress"] == {"name": "DrumPress", "type": "double", "unit": "psia", "meaning": drum_press}


def test_the_catalogue_in_english_has_the_same_names_types_and_units_and_other_meanings(lang):
    spanish = calda.catalogue()
    lang("en")
    english = calda.catalogue()
    assert [(c["name"], c["type"], c["unit"]) for c in english] == [(c["name"], c["type"], c["unit"]) for c in spanish]
    for es, en in zip(spanish, english):
        assert en["meaning"] and en["meaning"] != es["meaning"], es["name"]
        assert not re.search("[áéíóúñ¿¡«»]", en["meaning"]), en


@pytest.mark.parametrize("value", ["fr", "EN", "en_US", "es_ES.UTF-8", ""])
def test_set_language_refuses_anything_but_es_and_en(lang, value):
    lang("en")
    with pytest.raises(calda.CaldaError, match="is neither es nor en"):
        calda.set_language(value)
    assert calda.language() == "en"
    with pytest.raises(TypeError):
        calda.set_language(None)


def test_the_notice_of_a_refused_scheduled_action_is_titled_in_the_modules_language(lang, tmp_path):
    sc = tmp_path / "acciones.txt"
    sc.write_text("5 SteamPanel:16 = 0\n")  # an integral time of zero: refused when its time comes
    titles = {}
    for language in ("es", "en"):
        lang(language)
        sim = calda.Simulation(op=100)
        sim.scenario(str(sc))
        sim.run(10)
        titles[language] = [title for title, _ in sim.notices()]
    # beside the panel's own pop-up about it
    assert "Acción rechazada" in titles["es"] and "Action refused" not in titles["es"], titles
    assert "Action refused" in titles["en"] and "Acción rechazada" not in titles["en"], titles


@pytest.mark.parametrize(
    "environment, language",
    [
        ({"LANG": "en_US.UTF-8"}, "en"),
        ({"LANG": "en_US.UTF-8", "LC_MESSAGES": "es_ES.UTF-8"}, "es"),  # LC_MESSAGES before LANG
        ({"LC_ALL": "en_GB.UTF-8", "LC_MESSAGES": "es_ES.UTF-8"}, "en"),  # LC_ALL before both
        ({"LANG": "C.UTF-8"}, "es"),
        ({"LANG": "fr_FR.UTF-8"}, "es"),
        ({}, "es"),
    ],
)
def test_at_import_the_language_and_the_docstrings_are_the_environments(environment, language):
    env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_MESSAGES", "LANG")}
    env.update(environment)
    code = (
        "import calda\n"
        "print(calda.language())\n"
        "calda.set_language('es' if calda.language() == 'en' else 'en')\n"  # the docstrings stay
        "print(calda.__doc__.splitlines()[0])\n"
        "print(calda.Simulation.__doc__.splitlines()[0])\n"
        "print(calda.sweep.__doc__.split(',')[0])\n"
    )
    out = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, check=True).stdout
    expected = {
        "es": ["es", "Calda: simulador dinámico de una planta termoeléctrica de 600 MW con domo.",
               "Una simulación de la planta, preparada como la prepara `calda run`.",
               "Corre cada fila de una matriz de escenarios y devuelve una fila de resumen por corrida"],
        "en": ["en", "Calda: dynamic simulator of a 600 MW drum-boiler power plant.",
               "A simulation of the plant, set up as `calda run` sets it up.",
               "Runs each row of a scenario matrix and returns one summary row per run"],
    }
    assert out.splitlines() == expected[language]


def _python_strings():
    """Every string constant of the package's Python files, with the file, its line and whether it is
    the docstring of a private function."""
    for path in sorted((PYTHON_DIR / "calda").glob("*.py")):
        tree = ast.parse(path.read_text(encoding="utf-8"))
        private_docs = {
            id(node.body[0].value)
            for node in ast.walk(tree)
            if isinstance(node, ast.FunctionDef) and node.name.startswith("_") and ast.get_docstring(node)
        }
        for node in ast.walk(tree):
            if isinstance(node, ast.Constant) and isinstance(node.value, str):
                yield path.name, node.lineno, node.value, id(node) in private_docs


def test_no_spanish_text_is_left_in_the_modules_code_and_every_key_it_names_is_in_the_tables():
    spanish = re.compile("[áéíóúñÁÉÍÓÚÑ¿¡«»]")
    # the private helpers' docstrings are notes for the package's developers, not texts it shows
    left = [(f, line, s) for f, line, s, private_doc in _python_strings() if spanish.search(s) and not private_doc]
    source = (PYTHON_DIR / "calda_module.cpp").read_text(encoding="utf-8")
    code = re.sub(r"//[^\n]*", "", source)
    left += [("calda_module.cpp", 0, s) for s in re.findall(r'"(?:[^"\\\n]|\\.)*"', code) if spanish.search(s)]
    assert left == []

    keys = set()
    for path in (PYTHON_DIR / "calda").glob("*.py"):
        keys |= set(re.findall(r'_calda\._(?:text|doc)\("([^"]+)"', path.read_text(encoding="utf-8")))
    assert len(keys) >= 8
    for key in sorted(keys):
        assert _calda._doc(key), key  # a key missing from the tables raises KeyError
    with pytest.raises(KeyError):
        _calda._text("py.sweep.no_such_text")
