// Hydraulics of the forced-circulation loop: drum, downcomers, n circulation pumps in parallel,
// risers (furnace waterwall tubes) and back to the drum.
#pragma once

// n     number of pumps in parallel
// rhod  density of the water in the downcomers, lb/ft³
// rhor  density of the fluid in the risers, lb/ft³
// w     pump speed, rad/s
// Pd    drum pressure, psia
// Wdc   total downcomer flow (n·W), lb/s
// W     flow of one pump, lb/s
// Wr    total riser flow, lb/s (a constant 4.3014 lb/s more than the downcomer flow)
// Psuc  pump suction pressure, psia
// Pdis  pump discharge pressure, psia
// eta   pump efficiency
int rwflow(double n, double rhod, double rhor, double w, double Pd, double& Wdc, double& W,
           double& Wr, double& Psuc, double& Pdis, double& eta);
