// The whole plant: one aggregate of the variable structs that the modules declare beside their step
// functions, so that every name is reachable flat (p.DrumPress) while its declaration sits beside
// its writer.
#pragma once

#include "adaptive/AdaptiveLoop.h"
#include "adaptive/C_sh2.h"
#include "adaptive/c_ft.h"
#include "control/C_br2.h"
#include "control/C_rh2.h"
#include "control/C_tr2.h"
#include "control/c_cn.h"
#include "control/c_fn.h"
#include "control/c_fw.h"
#include "plant/Air2.h"
#include "plant/Boil2.h"
#include "plant/Cndr2.h"
#include "plant/Fwtr2.h"
#include "plant/Genr2.h"
#include "plant/Hpt2.h"
#include "plant/Ilpt2.h"
#include "plant/Rhtr2.h"
#include "plant/Shtr2.h"
#include "plant/supply.h"
#include "plant/faults.h"

struct Plant : SupplyVars,
               Air2Vars,
               Shtr2Vars,
               Hpt2Vars,
               Rhtr2Vars,
               Ilpt2Vars,
               Genr2Vars,
               Cndr2Vars,
               Boil2Vars,
               Fwtr2Vars,
               C_sh2Vars,
               C_br2Vars,
               C_tr2Vars,
               C_rh2Vars,
               c_cnVars,
               c_fwVars,
               c_ftVars,
               c_fnVars,
               AdaptiveOutputVars,
               FaultVars {};

// Every variable list of the plant, for code generated from the declarations (the catalogue).
#define CALDA_PLANT_VAR_LISTS(M)                                                                  \
  M(SUPPLY_VARS)                                                                                  \
  M(AIR2_VARS)                                                                                    \
  M(SHTR2_VARS) M(HPT2_VARS) M(RHTR2_VARS) M(ILPT2_VARS) M(GENR2_VARS) M(CNDR2_VARS) M(BOIL2_VARS) M(FWTR2_VARS) \
  M(C_SH2_VARS) M(C_BR2_VARS) M(C_TR2_VARS) M(C_RH2_VARS) M(C_CN_VARS) M(C_FW_VARS) M(C_FT_VARS)  \
  M(C_FN_VARS) M(ADAPTIVE_OUTPUT_VARS) M(FAULT_VARS)

// A plant module or continuous controller of the fixed call order of a stage.
using StepFn = void (*)(Plant&);
