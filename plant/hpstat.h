// HP turbine expansion with a given isentropic efficiency.
#pragma once

// s_in: throttle entropy, Btu/(lb·°R); P_exh: exhaust pressure, psia; eta: isentropic efficiency;
// h_in: throttle enthalpy, Btu/lb -> h_exh: exhaust enthalpy, Btu/lb. Returns 0.
int hpstat(double s_in, double P_exh, double eta, double h_in, double& h_exh);
