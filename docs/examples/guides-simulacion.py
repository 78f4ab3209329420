# guides-simulacion.py: una simulación paso a paso desde Python (el módulo calda).
import calda

sim = calda.Simulation(op=100)                    # como calda run --op 100, START incluido
sim.set("KREV3Mode", 1)                           # el lazo 3 a identificación
ident = sim.run(400, vars=["KREV3Mode", "KREV3NA", "KREV3NK"], every=100)
print("modo del lazo 3:", [int(m) for m in ident["KREV3Mode"]])
print("modelo:", int(sim.get("KREV3NA")), int(sim.get("KREV3NK")))

antes = sim.snapshot()                            # una copia en memoria, en t = 400 s
sim.apply("falla TxSupHtrOutTemp sesgo 10")       # la temperatura leída, 10 °R de más
con_falla = sim.run(700, vars=["SupHtrOutTemp"])
sim.restore(antes)                                # de vuelta en t = 400 s, sin la falla
sin_falla = sim.run(700, vars=["SupHtrOutTemp"])
print(f"t = {sim.time:.1f} s; temperatura final con falla {con_falla['SupHtrOutTemp'][-1]:.2f} °R, "
      f"sin falla {sin_falla['SupHtrOutTemp'][-1]:.2f} °R")

try:
    sim.set("DrumLevel", 3)                       # una variable de la planta: se rechaza
except calda.CaldaError as e:
    print("rechazado:", e)

sim.save("a700.calda", "lazo 3 identificado, t = 700 s")
otra = calda.Simulation.load("a700.calda")
print("cargada en t =", otra.time, "s")
