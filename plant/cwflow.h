// Hydraulics of the condensate line: hotwell, n condensate pumps in parallel, the line to the
// condensate valve (through the LP heater), the valve and the deaerator. The pump head balances
// the line and valve losses and the pressure rise from the condenser to the deaerator; a bypass
// flow, a fit in the pumped flow, does not reach the deaerator.
#pragma once

// Pc    condenser pressure (pump suction), psia
// rhof  density of the water at the pump suction, lb/ft³
// rhov  density of the condensate at the valve, lb/ft³
// Pd    deaerator pressure, psia
// N     pump speed, rad/s
// a     valve opening fraction, 0 (shut) to 1
// n     number of pumps in parallel
// W     total pumped flow (n·w), lb/s
// w     flow of one pump, lb/s
// Pdis  pump discharge pressure, psia
// Pvin  pressure ahead of the valve, psia
// B     bypass flow, lb/s
// Wd    flow reaching the deaerator (W − B), lb/s
// eta   pump efficiency
// A shut valve (a = 0, or any opening below 1e-100) passes no flow: w = W = 0, and the pumps
// stand at their shut-off head (Pvin = Pdis); this is the limit of the open-valve solution as
// a -> 0, where the flow falls in proportion to a. The bypass fit is not zero at W = 0, so Wd is
// then −25.60544 lb/s.
int cwflow(double Pc, double rhof, double rhov, double Pd, double N, double a, double n, double& W,
           double& w, double& Pdis, double& Pvin, double& B, double& Wd, double& eta);
