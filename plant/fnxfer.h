// Radiant heat transfer in the furnace: one well-mixed gas zone at Tfg, the mean of the adiabatic
// flame temperature and the furnace exit temperature, radiating to the waterwalls and to the
// primary superheater. Temperatures in °R, flows in lb/s, heat in Btu/s.
#pragma once

// Tww   waterwall metal temperature
// Wg    furnace gas flow (air + fuel + recirculated gas)
// Wa    air flow; cpa, Ta its specific heat (Btu/(lb·°R)) and temperature
// Wf    fuel flow; cpf, Tf its specific heat and temperature
// HHV   heating value of the fuel, Btu/lb; etac combustion efficiency
// Wgr   recirculated gas flow; cpgr, Tgr its specific heat and temperature
// Kww   radiation coefficient furnace gas -> waterwalls, Btu/(s·°R⁴)
// x     gas composition parameter (0 for the plant's fuel)
// Tsh   mean steam temperature of the primary superheater
// Ksh   radiation coefficient furnace gas -> primary superheater, Btu/(s·°R⁴)
// Tad   adiabatic flame temperature
// Tfg   mean furnace gas temperature
// Tex   furnace exit gas temperature, 2·Tfg − Tad
// Qww   radiant heat to the waterwalls; Qsh radiant heat to the primary superheater
// cpg   gas specific heat, Btu/(lb·°R)
// Returns 0.
int fnxfer(double Tww, double Wg, double Wa, double cpa, double Ta, double Wf, double cpf,
           double Tf, double HHV, double etac, double Wgr, double cpgr, double Tgr, double Kww,
           double x, double Tsh, double Ksh, double& Tad, double& Tfg, double& Tex, double& Qww,
           double& Qsh, double& cpg);
