// Pressure-flow network of the air and flue-gas path: atmosphere -> FD fans -> windbox and burners
// -> furnace -> boiler gas passes -> ducts -> ID fans -> stack -> atmosphere. Absolute pressures in
// psia, flows in lb/s; the fans of each group run in parallel at one speed and share the flow.
#pragma once

// nfd, nid  numbers of FD and ID fans in parallel
// wfd, wid  speeds of the FD and ID fans, rad/s
// Wgr       flue gas recirculated into the furnace, lb/s (enters after the windbox, leaves before
//           the ID fans)
// Wf        fuel flow, lb/s (joins the air in the furnace and leaves through the ID fans)
// vfd, vid  FD and ID damper openings, fractions (0 divides by zero in the fan head laws)
// Wa        total combustion air flow, nfd·Wfd
// Wg        total furnace gas flow, Wa + Wf + Wgr
// Wfd       flow of one FD fan
// Widt      total ID fan flow, Wa + Wf
// Wid       flow of one ID fan, Widt/nid
// P1..P6    FD fan inlet, FD fan outlet, furnace, boiler gas exit, ID fan inlet, ID fan outlet
// etafd     FD fan efficiency
// etaid     ID fan efficiency
// The flow is the one that closes the loop at the stack (the stack draft of 0.07216667 psi less
// its friction brings P6 back to the 14.7 psia of the atmosphere). Returns 0.
int arflow(double nfd, double nid, double wfd, double wid, double Wgr, double Wf, double vfd,
           double vid, double& Wa, double& Wg, double& Wfd, double& Widt, double& Wid, double& P1,
           double& P2, double& P3, double& P4, double& P5, double& P6, double& etafd,
           double& etaid);
