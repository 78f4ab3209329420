// The state registry: the 44 integrated plant states paired with their derivatives, in index order,
// fixed at compile time. Entry i is state x[i] and its time derivative dx[i]/dt (per second).
#pragma once

#include <array>
#include <string_view>

#include "sim/Plant.h"

inline constexpr int kStateCount = 44;

struct StateEntry {
  double Plant::*x;
  double Plant::*dx;
  std::string_view name;
};

#define CALDA_STATE_ENTRY(name) StateEntry{&Plant::name, &Plant::d##name, #name}

// clang-format off
inline constexpr std::array<StateEntry, kStateCount> kStateRegistry = {
  CALDA_STATE_ENTRY(GenRotorAngle),        //  0 Genr2
  CALDA_STATE_ENTRY(EconEnth),             //  1 Fwtr2
  CALDA_STATE_ENTRY(HpHtrEnth),            //  2 Fwtr2
  CALDA_STATE_ENTRY(LpHtrEnth),            //  3 Cndr2
  CALDA_STATE_ENTRY(PriSupHtrEnth),        //  4 Shtr2
  CALDA_STATE_ENTRY(ReHtrEnth),            //  5 Rhtr2
  CALDA_STATE_ENTRY(SecSupHtrEnth),        //  6 Shtr2
  CALDA_STATE_ENTRY(CondPmpSpeed),         //  7 Cndr2
  CALDA_STATE_ENTRY(FDFanSpeed),           //  8 Air2
  CALDA_STATE_ENTRY(FeedPmpTurbSpeed),     //  9 Fwtr2
  CALDA_STATE_ENTRY(IDFanSpeed),           // 10 Air2
  CALDA_STATE_ENTRY(CircPmpSpeed),         // 11 Boil2
  CALDA_STATE_ENTRY(GenRotorSpeed),        // 12 Genr2
  CALDA_STATE_ENTRY(CrossDens),            // 13 Ilpt2
  CALDA_STATE_ENTRY(DtrStmDens),           // 14 Boil2
  CALDA_STATE_ENTRY(DrumStmDens),          // 15 Boil2
  CALDA_STATE_ENTRY(PriSupHtrDens),        // 16 Shtr2
  CALDA_STATE_ENTRY(ReHtrDens),            // 17 Rhtr2
  CALDA_STATE_ENTRY(StmChestDens),         // 18 Shtr2
  CALDA_STATE_ENTRY(SecSupHtrDens),        // 19 Shtr2
  CALDA_STATE_ENTRY(WtrWallTemp),          // 20 Boil2
  CALDA_STATE_ENTRY(DtrWtrVol),            // 21 Boil2
  CALDA_STATE_ENTRY(DrumWtrVol),           // 22 Boil2
  CALDA_STATE_ENTRY(Int_GasRecircCtrl),    // 23 C_rh2 (held within limits by C_rh2)
  CALDA_STATE_ENTRY(Int_LoadCtrlUnit),     // 24 C_tr2 (C_tr2)
  CALDA_STATE_ENTRY(Int_DtrLevelCtrl),     // 25 c_cn  (c_cn)
  CALDA_STATE_ENTRY(Int_FncPressCtrl),     // 26 c_fn  (c_fn)
  CALDA_STATE_ENTRY(Int_DrumLevelCtrl),    // 27 c_fw  (c_fw)
  CALDA_STATE_ENTRY(TurbLoadRef),          // 28 C_tr2 (C_tr2)
  CALDA_STATE_ENTRY(Int_AirCtrl),          // 29 C_br2 (C_br2)
  CALDA_STATE_ENTRY(Int_FuelCtrl),         // 30 C_br2 (C_br2)
  CALDA_STATE_ENTRY(Int_ReHtrTempCtrl),    // 31 C_rh2 (C_rh2)
  CALDA_STATE_ENTRY(Int_FeedWtrCtrl),      // 32 c_fw  (c_fw)
  CALDA_STATE_ENTRY(Int_CondFlowCtrl),     // 33 c_cn  (c_cn)
  CALDA_STATE_ENTRY(TurbVlvPos),           // 34 C_tr2 (Shtr2, C_tr2)
  CALDA_STATE_ENTRY(AirActPos),            // 35 C_br2 (Air2)
  CALDA_STATE_ENTRY(CondVlvPos),           // 36 c_cn  (Cndr2)
  CALDA_STATE_ENTRY(FuelActPos),           // 37 C_br2 (Air2)
  CALDA_STATE_ENTRY(FncPressActPos),       // 38 c_fn  (Air2)
  CALDA_STATE_ENTRY(FeedPmpTurbValvePos),  // 39 c_ft  (Ilpt2)
  CALDA_STATE_ENTRY(FwVlvPos),             // 40 c_fw  (Fwtr2)
  CALDA_STATE_ENTRY(GasRecircActPos),      // 41 C_rh2 (Air2)
  CALDA_STATE_ENTRY(SupHtrSprayAct),       // 42 C_sh2
  CALDA_STATE_ENTRY(BurnerTiltPos),        // 43 C_rh2 (Air2)
};
// clang-format on

#undef CALDA_STATE_ENTRY
