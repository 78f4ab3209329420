"""calda.Simulation: the same numbers as `calda run` for the same set-up, stepped in pieces or at
once; operator settings and actions as the console takes them, refusals as exceptions that change
nothing; saved states and snapshots that go on as the uninterrupted run; simulations in threads."""

import threading

import numpy as np
import pytest

import calda
from conftest import calda_cli, read_csv_columns

VARS = ["SupHtrOutTemp", "SupHtrOutPress", "DrumLevel", "KREV3Mode", "TurbPowerMW"]


@pytest.mark.parametrize(
    "setup, args, until, every",
    [
        (dict(op=100), ["--op", "100"], 600, None),
        (dict(op=77.5), ["--op", "77.5"], 300, 10.0),
        (dict(test=1, test_start=120, test_loops=[3]), ["--test", "1", "--test-start", "120", "--test-loops", "3"], 400, None),
        (dict(ic="carga-50"), ["--ic", "carga-50"], 1000, 2.5),
    ],
)
def test_run_gives_the_numbers_of_calda_run(tmp_path, setup, args, until, every):
    out = tmp_path / "run.csv"
    cli_args = ["run", *args, "--until", str(until), "--vars", ",".join(VARS), "--csv", str(out)]
    if every:
        cli_args += ["--every", str(every)]
    status, _, err = calda_cli(*cli_args)
    assert status == 0, err
    expected = read_csv_columns(out)
    rows = calda.Simulation(**setup).run(until, vars=VARS, every=every)
    assert list(rows) == ["SimTime", *VARS]
    for name, column in expected.items():
        assert np.array_equal(rows[name], column), name


def test_a_run_in_pieces_is_the_run_at_once():
    whole = calda.Simulation(op=100).run(300, vars=VARS)
    sim = calda.Simulation(op=100)
    first = sim.run(150, vars=VARS)
    sim.step(7)  # no display refresh in these
    middle = sim.run(sim.time, vars=VARS)  # already there: nothing more
    second = sim.run(300, vars=VARS)
    for name in whole:
        assert np.array_equal(np.concatenate([first[name], middle[name], second[name]]), whole[name]), name


def test_settings_and_actions_are_the_consoles():
    by_name, by_number = calda.Simulation(op=100), calda.Simulation(op=100)
    by_name.set("Kp_AirCtrl", 2.5)
    by_number.apply("SteamPanel:18 = 2.5")
    by_name.apply("Mode_FuelCtrl = 1")
    by_number.apply("SteamPanel:7 = 1")  # the switch toggles
    for sim in (by_name, by_number):
        sim.apply("SUBIR FuelCtrl")
    assert by_name.get("Kp_AirCtrl") == 2.5
    assert by_name.get("Mode_FuelCtrl") == 1
    a, b = by_name.run(60, vars=VARS + ["Out_FuelCtrl"]), by_number.run(60, vars=VARS + ["Out_FuelCtrl"])
    for name in a:
        assert np.array_equal(a[name], b[name]), name


@pytest.mark.parametrize(
    "call, error, says",
    [
        (lambda s: s.set("DrumLevel", 3.0), calda.CaldaError, "es una variable del modelo"),
        (lambda s: s.set("Kp_AirCrtl", 3.0), calda.CaldaError, "¿quiso decir Kp_AirCtrl?"),
        (lambda s: s.set("Kp_AirCtrl", float("nan")), calda.CaldaError, "no es un número finito"),
        (lambda s: s.set("Kp_AirCtrl", "dos"), TypeError, ""),
        (lambda s: s.apply("SteamPanel:16 = 0"), calda.CaldaError, "El tiempo integral debe ser mayor que cero"),
        (lambda s: s.apply("falla CondPmp pérdida 100"), calda.CaldaError, "no numéricos"),
        (lambda s: s.apply("PauseFun"), calda.CaldaError, "no hay reloj de pared"),
        (lambda s: s.get("NoSuchVar"), calda.CaldaError, "no está en el catálogo"),
        (lambda s: s.run(100, vars=["NoSuchVar"]), calda.CaldaError, "no está en el catálogo"),
        (lambda s: s.run(10, every=0.05), calda.CaldaError, "múltiplo positivo"),
        (lambda s: s.run(float("inf")), calda.CaldaError, "número finito"),
        (lambda s: s.run(0.5), calda.CaldaError, "ya pasó"),
        (lambda s: s.step(-1), calda.CaldaError, "negativo"),
    ],
)
def test_bad_input_raises_and_changes_nothing(call, error, says):
    sim = calda.Simulation(op=100)
    sim.step(10)
    before = {c["name"]: sim.get(c["name"]) for c in calda.catalogue()}
    with pytest.raises(error, match=says):
        call(sim)
    after = {c["name"]: sim.get(c["name"]) for c in calda.catalogue()}
    assert {k: v for k, v in before.items() if not np.isnan(v)} == {k: v for k, v in after.items() if not np.isnan(v)}
    assert sim.notices() == []


@pytest.mark.parametrize(
    "setup, says",
    [
        (dict(op=50), "los puntos de operación son 100 y 77.5"),
        (dict(op=100, ic="carga-50"), "no van juntos"),
        (dict(test=3), "solo existen las pruebas 1"),
        (dict(test=1, test_loops=[4]), "no es un lazo adaptable"),
        (dict(ic="no-existe"), "no-existe"),
        (dict(generator_damping=-1), "mínimo"),
    ],
)
def test_a_bad_set_up_raises(setup, says):
    with pytest.raises(calda.CaldaError, match=says):
        calda.Simulation(**setup)


def test_saved_states_and_snapshots_go_on_as_the_uninterrupted_run(tmp_path):
    whole = calda.Simulation(op=100)
    whole.apply("falla TxDrumLevel deriva 0.5")
    whole.step(3000)
    expected = whole.run(600, vars=VARS)

    sim = calda.Simulation(op=100)
    sim.apply("falla TxDrumLevel deriva 0.5")
    sim.step(3000)
    path = tmp_path / "a300.calda"
    sim.save(str(path), "a los 300 s")
    snap = sim.snapshot()
    assert snap.time == sim.time
    sim.apply("Kp_AirCtrl = 4")  # a detour, undone by the snapshot
    sim.run(450)
    sim.restore(snap)
    assert sim.ticks == 3000
    again = sim.run(600, vars=VARS)
    loaded = calda.Simulation.load(str(path)).run(600, vars=VARS)
    for name in expected:
        assert np.array_equal(again[name], expected[name]), name
        assert np.array_equal(loaded[name], expected[name]), name


def test_a_scheduled_scenario_runs_its_actions_at_their_times(tmp_path):
    sc = tmp_path / "acciones.txt"
    sc.write_text("# acciones\n20 Kp_AirCtrl = 2.5\n40 SteamPanel:16 = 0\n")
    sim = calda.Simulation(op=100)
    sim.scenario(str(sc))
    rows = sim.run(50, vars=["Kp_AirCtrl"])
    assert rows["Kp_AirCtrl"][rows["SimTime"] < 20].tolist() == [3.0] * int(np.sum(rows["SimTime"] < 20))
    assert rows["Kp_AirCtrl"][-1] == 2.5
    notices = sim.notices()
    assert any("El tiempo integral debe ser mayor que cero" in text for _, text in notices), notices

    (tmp_path / "prep.txt").write_text("op 100\n10 Kp_AirCtrl = 2\n")
    with pytest.raises(calda.CaldaError, match="ya está preparada"):
        sim.scenario(str(tmp_path / "prep.txt"))
    (tmp_path / "antes.txt").write_text("10 Kp_AirCtrl = 2\n")
    with pytest.raises(calda.CaldaError, match="ya está en t ="):
        sim.scenario(str(tmp_path / "antes.txt"))


def test_a_scenario_set_up_is_calda_runs(tmp_path):
    sc = tmp_path / "ej.txt"
    sc.write_text("op 77.5\nuntil 120\n30 Kp_AirCtrl = 2.5\n60 falla FDFan pérdida 40\n")
    out = tmp_path / "ej.csv"
    status, _, err = calda_cli("run", "--scenario", str(sc), "--vars", ",".join(VARS), "--csv", str(out))
    assert status == 0, err
    expected = read_csv_columns(out)
    rows = calda.Simulation(scenario=str(sc)).run(120, vars=VARS)
    for name in expected:
        assert np.array_equal(rows[name], expected[name]), name


def test_the_engines_notices_reach_python():
    sim = calda.Simulation(test=1, test_start=5, test_loops=[3])  # loop 3 has no model
    sim.run(10)
    notices = sim.notices()
    assert any("no tiene un modelo identificado" in text for _, text in notices), notices
    assert sim.notices() == []


def test_a_limit_of_simulation_stops_the_run():
    sim = calda.Simulation(op=100)
    sim.apply("falla FeedPmpTurb pérdida 100")
    rows = sim.run(100)
    assert sim.limit is not None and "DrumWtrVol" in sim.limit
    assert rows["SimTime"][-1] < 40
    assert sim.step(10) == 0


def test_threads_run_simulations_side_by_side():
    # the GIL is released while stepping: the same results as one after the other
    expected = calda.Simulation(op=77.5).run(200, vars=VARS)
    results = [None] * 4

    def work(i):
        results[i] = calda.Simulation(op=77.5).run(200, vars=VARS)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for r in results:
        for name in expected:
            assert np.array_equal(r[name], expected[name]), name


def test_the_catalogue_has_units_and_meanings():
    rows = {c["name"]: c for c in calda.catalogue()}
    assert rows["SupHtrOutPress"]["unit"] == "psia"
    assert rows["KREV3Mode"]["type"] == "int"
    assert all(c["meaning"] for c in rows.values())
    assert "DriveLoss_FDFan" in rows
