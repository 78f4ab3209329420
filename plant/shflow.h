// Signed square-root flow law of a steam path: dP = K * W * |W| / rho.
#pragma once

// rho: steam density the law is referred to, lb/ft³; dP: upstream minus downstream pressure, psi;
// K: flow resistance -> W in lb/s, negative (reverse flow) when dP < 0. Returns 0.
int shflow(double rho, double dP, double K, double& W);
