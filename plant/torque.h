// Electromagnetic torque of an induction motor from the torque-slip relation with a single
// breakdown point. Used by every motor drive of the plant (circulation pumps, draft fans,
// condensate pump); the caller integrates the shaft speed from this torque less the load torque.
#pragma once

// we   angular frequency of the supply, rad/s
// V    supply voltage, V
// p    number of pole pairs
// w    shaft speed, rad/s
// K    torque constant of the motor, lbf·ft/V²
// sm   slip at breakdown torque
// T    motor torque, lbf·ft: positive (motoring) below synchronous speed, negative (generating)
//      above it, greatest (K·V²/2) at slip sm, and 0 at exactly synchronous speed.
int torque(double we, double V, double p, double w, double K, double sm, double& T);
