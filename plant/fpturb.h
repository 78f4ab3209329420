// Feed-pump turbine: shaft power and torque of the steam it receives.
#pragma once

// w: steam flow, lb/s; h_in: inlet enthalpy, Btu/lb; N: shaft speed, rad/s -> torque: shaft
// torque, lbf·ft; power: shaft power, ft·lbf/s. Both are negative when h_in is below the fixed
// exhaust enthalpy of 1059 Btu/lb, and the torque is infinite at N = 0. Returns 0.
int fpturb(double w, double h_in, double N, double& torque, double& power);
