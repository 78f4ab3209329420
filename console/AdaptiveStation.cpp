#include "console/AdaptiveStation.h"

#include <cstdio>

#include "adaptive/AdaptiveStep.h"
#include "adaptive/Analysis.h"

// clang-format off
const std::array<AdaptiveLoopView, 3> kAdaptiveViews = {{
  {&PanelHandles::FeedWtrPanel, 2, 35, 5, 3, 36,
   &PanelHandles::KREV1Panel, &PanelHandles::RespPanel1, &PanelHandles::ParPanel1, 26, 32, 33, 1},
  {&PanelHandles::SteamPanel, 24, 34, 5, 3, 36,
   &PanelHandles::KREV2Panel, &PanelHandles::RespPanel2, &PanelHandles::ParPanel2, 32, 26, 33, 2},
  {&PanelHandles::SuperHtrPanel, 18, 25, 5, 3, 36,
   &PanelHandles::KREV3Panel, &PanelHandles::RespPanel3, &PanelHandles::ParPanel3, 26, 27, 28, 2},
}};
// clang-format on

namespace {

// Controls of the adaptive panel (the same on the three), the response panel and the parameter
// panel.
enum AdaptiveCtl {
  kMEmaxCtl = 2, kHCtl = 3, kCEmaxCtl = 4, kNsCtl = 5, kUminCtl = 6, kUmaxCtl = 7,
  kFFCtl = 12, kKpCtl = 14, kTdCtl = 15, kTiCtl = 16, kDesRespCtl = 17, kActSupCtl = 18,
};
enum RespCtl { kPoleCtl = 3, kWnCtl = 4, kZCtl = 5, kWUCtl = 6, kWLCtl = 7 };
constexpr int kShortIdentLen = 20;  // identification length once an initial parameter is typed

bool Commit(int event) { return event == ui::EVENT_COMMIT; }

int Own(Sim& s, int n) { return s.*LoopView(n).ownPanel; }

// ---- simple value entries: read into the field; their effect comes later ----

template <class T>
int Read(Sim& s, int panel, int control, T AdaptiveLoop::*field, int n, int event) {
  if (Commit(event)) s.ui.GetCtrlVal(panel, control, s.loop(n).*field);
  return 0;
}

// A time that divides the PID or the sample: refused at zero or below, the old value kept.
bool AcceptTime(Sim& s, int n, int control, double AdaptiveLoop::*field, const char* what) {
  const int own = Own(s, n);
  double v = 0.0;
  s.ui.GetCtrlVal(own, control, v);
  AdaptiveLoop& L = s.loop(n);
  if (v > 0.0) {
    L.*field = v;
    return true;
  }
  char text[256];
  std::snprintf(text, sizeof text, "%s debe ser mayor que cero.\nSe conserva el valor anterior: %g s.",
                what, L.*field);
  s.ui.SetCtrlVal(own, control, L.*field);
  s.ui.MessagePopup(kTimeRefusedTitle, text);
  return false;
}

void UpdatePid(AdaptiveLoop& L) { PidCoefficients(L.h, L.Kp, L.Ti, L.Td, L.PidQ); }

// A structure entry is kept for the next model only if that model could be designed: at least one
// a- and one b-parameter, a delay of 0 or more, NA <= NB + NK and a design degree NB + NK of 19 at
// most (the histories hold 20 samples).
int ReadStructure(Sim& s, int n, int control, int AdaptiveLoop::*field, const char* name, int event) {
  if (!Commit(event)) return 0;
  AdaptiveLoop& L = s.loop(n);
  const int own = Own(s, n);
  int v = 0;
  s.ui.GetCtrlVal(own, control, v);
  int na = L.NA, nb = L.NB, nk = L.NK;
  (field == &AdaptiveLoop::NA ? na : field == &AdaptiveLoop::NB ? nb : nk) = v;
  if (na >= 1 && nb >= 1 && nk >= 0 && nb + nk <= kMaxDesignDegree && na <= nb + nk) {
    L.*field = v;
    return 0;
  }
  char text[320];
  std::snprintf(text, sizeof text,
                "La estructura NA = %d, NB = %d, NK = %d no es válida para el lazo adaptable %d:\n"
                "se requiere NA ≥ 1, NB ≥ 1, NK ≥ 0, NA ≤ NB + NK y un grado de diseño NB + NK\n"
                "de %d como máximo. Se conserva %s = %d.",
                na, nb, nk, n, kMaxDesignDegree, name, L.*field);
  s.ui.SetCtrlVal(own, control, L.*field);
  s.ui.MessagePopup(kStructureRefusedTitle, text);
  return 0;
}

void ShowEstimator(Sim& s, int n) {
  const AdaptiveLoop& L = s.loop(n);
  s.ui.SetCtrlVal(Own(s, n), kPinitCtl, L.Pinit);
  s.ui.SetCtrlVal(Own(s, n), kGainCtl, L.Gain);
}

// ---- the station ----

int ModSP(Sim& s, int n, int event) {
  if (!Commit(event)) return 0;
  AdaptiveLoop& L = s.loop(n);
  const AdaptiveLoopView& def = LoopView(n);
  s.ui.GetCtrlVal(s.*def.plantPanel, def.spCtl, L.SP);
  if (!L.HasModel() || L.Mode == 4) return 0;
  // a new set-point restarts the adaptation of a frozen loop with a fresh covariance
  if (L.Mode == 3) {
    L.Mode = 2;
    ClearSupervision(L);
    s.ui.SetCtrlVal(s.*def.plantPanel, def.modeCtl, 2);
  }
  L.Gain = 1.0;
  L.Pinit = 1.0;
  ResetCovariance(L, L.Pinit);
  ShowEstimator(s, n);
  return 0;
}

int ChangeMode(Sim& s, int n, int event) {
  if (!Commit(event)) return 0;
  AdaptiveLoop& L = s.loop(n);
  const AdaptiveLoopDef& def = LoopDef(n);
  const AdaptiveLoopView& view = LoopView(n);
  const int plant = s.*view.plantPanel;
  // 1. leaving (or re-entering) identification drops the search's candidates
  const bool wasIdentifying = L.Mode == 1;
  if (wasIdentifying) ReleaseCandidates(L);
  // 2-3. the new mode; manual buttons only in manual
  s.ui.GetCtrlVal(plant, view.modeCtl, L.Mode);
  if (L.Mode != 5) {
    s.ui.SetInputMode(plant, view.upCtl, 0);
    s.ui.SetInputMode(plant, view.downCtl, 0);
  }
  // 4. entry action
  switch (L.Mode) {
    case 1:
      if (L.NoModel == 0) {
        L.SampleIdx = 0;
        L.Pinit = def.identPinit;
        L.Gain = def.identGain;
        Clear1D(L.UFilt.data(), static_cast<int>(L.UFilt.size()));
        L.NoModel = 1;
        ReleaseModel(L);
      } else if (wasIdentifying || L.SampleIdx > 0) {
        // an interrupted search: its candidates are gone, so it starts again from sample 0
        L.SampleIdx = 0;
        L.ExcitOn = 0;
      }
      break;
    case 2:
      if (L.HasModel()) {  // resume adaptation, bumplessly
        ClearSupervision(L);
        L.Gain = 1.0;
        L.Pinit = def.resumePinit;
        ResetCovariance(L, L.Pinit);
        ShowEstimator(s, n);
        if (def.resumeRestartsIndex) L.SampleIdx = 1;
        L.UPast = RstMemory(L);
      } else {  // start from the operator's structure and parameters
        ReleaseModel(L);
        if (RlsAlloc(L.NA + L.NB, L.Theta, L.Phi, L.Cov, L.Pinit, L.Work) == 0 ||
            !DesignSetup(L.Design, L.NA, L.NB, L.NK, L.RespOrder, L.Pole, L.Wn, L.Z, L.h)) {
          ReleaseModel(L);  // the next sample finds no model and holds the output in manual
          char text[256];
          std::snprintf(text, sizeof text,
                        "No es posible crear el modelo del lazo adaptable %d con NA = %d, NB = %d,\n"
                        "NK = %d y la respuesta deseada elegida.",
                        n, L.NA, L.NB, L.NK);
          s.ui.MessagePopup(kStructureRefusedTitle, text);
          break;
        }
        L.NoModel = 0;
        L.ExcitOn = 1;
        const int par = s.*view.parPanel;
        s.ui.DisplayPanel(par);
        constexpr int kBCtl[] = {5, 4, 3}, kACtl[] = {8, 7, 6};
        for (int j = 0; j < L.NB && j < 3; ++j) s.ui.SetInputMode(par, kBCtl[j], 1);
        for (int j = 0; j < L.NA && j < 3; ++j) s.ui.SetInputMode(par, kACtl[j], 1);
      }
      break;
    case 3:
      if (L.HasModel()) L.UPast = RstMemory(L);
      break;
    case 4:
      L.UPast = PidMemory(L);
      break;
    case 5:
      s.ui.SetInputMode(plant, view.upCtl, 1);
      s.ui.SetInputMode(plant, view.downCtl, 1);
      break;
    default:
      break;
  }
  return 0;
}

int Up(Sim& s, int n, int event) {
  if (!Commit(event)) return 0;
  const AdaptiveLoop& L = s.loop(n);
  double& out = s.p.*LoopDef(n).output;
  out = out + LoopDef(n).manualStep;
  if (out > L.Umax) out = L.Umax;
  return 0;
}

int Down(Sim& s, int n, int event) {
  if (!Commit(event)) return 0;
  const AdaptiveLoop& L = s.loop(n);
  double& out = s.p.*LoopDef(n).output;
  out = out - LoopDef(n).manualStep;
  if (out < L.Umin) out = L.Umin;
  return 0;
}

// ---- the adaptive panel ----

int ModMEmax(Sim& s, int n, int e) { return Read(s, Own(s, n), kMEmaxCtl, &AdaptiveLoop::MEmax, n, e); }
int ModCEmax(Sim& s, int n, int e) { return Read(s, Own(s, n), kCEmaxCtl, &AdaptiveLoop::CEmax, n, e); }
int ModUmin(Sim& s, int n, int e) { return Read(s, Own(s, n), kUminCtl, &AdaptiveLoop::Umin, n, e); }
int ModUmax(Sim& s, int n, int e) { return Read(s, Own(s, n), kUmaxCtl, &AdaptiveLoop::Umax, n, e); }
int ModFF(Sim& s, int n, int e) { return Read(s, Own(s, n), kFFCtl, &AdaptiveLoop::FF, n, e); }
int ModGain(Sim& s, int n, int e) { return Read(s, Own(s, n), kGainCtl, &AdaptiveLoop::Gain, n, e); }
int ActSup(Sim& s, int n, int e) { return Read(s, Own(s, n), kActSupCtl, &AdaptiveLoop::ActSup, n, e); }

int Modh(Sim& s, int n, int event) {
  if (Commit(event)) AcceptTime(s, n, kHCtl, &AdaptiveLoop::h, "El tiempo de muestreo");
  return 0;
}

// A period lowered below the steps already counted takes effect at once: the count restarts.
int ModNs(Sim& s, int n, int event) {
  if (!Commit(event)) return 0;
  AdaptiveLoop& L = s.loop(n);
  s.ui.GetCtrlVal(Own(s, n), kNsCtl, L.Ns);
  if (L.SampleCount > L.Ns) L.SampleCount = 1;
  return 0;
}

int ModNA(Sim& s, int n, int e) { return ReadStructure(s, n, kNACtl, &AdaptiveLoop::NA, "NA", e); }
int ModNB(Sim& s, int n, int e) { return ReadStructure(s, n, kNBCtl, &AdaptiveLoop::NB, "NB", e); }
int ModNK(Sim& s, int n, int e) { return ReadStructure(s, n, kNKCtl, &AdaptiveLoop::NK, "NK", e); }

int ModPinit(Sim& s, int n, int event) {
  if (!Commit(event)) return 0;
  AdaptiveLoop& L = s.loop(n);
  s.ui.GetCtrlVal(Own(s, n), kPinitCtl, L.Pinit);
  if (L.HasModel()) ResetCovariance(L, L.Pinit);
  return 0;
}

int ModKp(Sim& s, int n, int event) {
  if (!Commit(event)) return 0;
  s.ui.GetCtrlVal(Own(s, n), kKpCtl, s.loop(n).Kp);
  UpdatePid(s.loop(n));
  return 0;
}

int ModTd(Sim& s, int n, int event) {
  if (!Commit(event)) return 0;
  s.ui.GetCtrlVal(Own(s, n), kTdCtl, s.loop(n).Td);
  UpdatePid(s.loop(n));
  return 0;
}

int ModTi(Sim& s, int n, int event) {
  if (Commit(event) && AcceptTime(s, n, kTiCtl, &AdaptiveLoop::Ti, "El tiempo integral"))
    UpdatePid(s.loop(n));
  return 0;
}

int ModDesResp(Sim& s, int n, int event) {
  if (!Commit(event)) return 0;
  AdaptiveLoop& L = s.loop(n);
  const int resp = s.*LoopView(n).respPanel;
  s.ui.GetCtrlVal(Own(s, n), kDesRespCtl, L.DesRespSel);
  s.ui.DisplayPanel(resp);
  if (L.DesRespSel == 1) {  // one real pole
    L.RespOrder = 1;
    s.ui.SetInputMode(resp, kZCtl, 0);
    s.ui.SetInputMode(resp, kWnCtl, 0);
    s.ui.SetInputMode(resp, kPoleCtl, 1);
  } else if (L.DesRespSel == 0) {  // a damped pair
    L.RespOrder = 2;
    s.ui.SetInputMode(resp, kPoleCtl, 0);
    s.ui.SetInputMode(resp, kZCtl, 1);
    s.ui.SetInputMode(resp, kWnCtl, 1);
  }
  return 0;
}

// ---- the response panel ----

int Resp(Sim& s, int n) { return s.*LoopView(n).respPanel; }
int ModPole(Sim& s, int n, int e) { return Read(s, Resp(s, n), kPoleCtl, &AdaptiveLoop::Pole, n, e); }
int ModWn(Sim& s, int n, int e) { return Read(s, Resp(s, n), kWnCtl, &AdaptiveLoop::Wn, n, e); }
int ModZ(Sim& s, int n, int e) { return Read(s, Resp(s, n), kZCtl, &AdaptiveLoop::Z, n, e); }
int ModWU(Sim& s, int n, int e) { return Read(s, Resp(s, n), kWUCtl, &AdaptiveLoop::WU, n, e); }
int ModWL(Sim& s, int n, int e) { return Read(s, Resp(s, n), kWLCtl, &AdaptiveLoop::WL, n, e); }

// ---- the parameter panel: a-parameter j (1..3) or b-parameter j of the model in use ----

int ModParameter(Sim& s, int n, bool a, int j, int control, int event) {
  if (!Commit(event)) return 0;
  AdaptiveLoop& L = s.loop(n);
  double v = 0.0;
  s.ui.GetCtrlVal(s.*LoopView(n).parPanel, control, v);
  if (a && j == 1) L.IdentLen = kShortIdentLen;
  // only into the model, and only a parameter it has
  if (!L.HasModel()) return 0;
  const int na = L.Design.NA, nb = L.Design.NB;
  if (a && j <= na) L.Theta[nb + j - 1] = v;
  if (!a && j <= nb) L.Theta[j - 1] = v;
  return 0;
}

int ModA1(Sim& s, int n, int e) { return ModParameter(s, n, true, 1, 8, e); }
int ModA2(Sim& s, int n, int e) { return ModParameter(s, n, true, 2, 7, e); }
int ModA3(Sim& s, int n, int e) { return ModParameter(s, n, true, 3, 6, e); }
int ModB1(Sim& s, int n, int e) { return ModParameter(s, n, false, 1, 5, e); }
int ModB2(Sim& s, int n, int e) { return ModParameter(s, n, false, 2, 4, e); }
int ModB3(Sim& s, int n, int e) { return ModParameter(s, n, false, 3, 3, e); }

// ---- panel toggles ----

int ShowKREV(Sim& s, int n, int event) {
  if (!Commit(event)) return 0;
  AdaptiveLoop& L = s.loop(n);
  if (L.PanelShown == 0) {
    s.ui.DisplayPanel(Own(s, n));
    L.PanelShown = 1;
  } else {
    s.ui.HidePanel(Own(s, n));
    L.PanelShown = 0;
  }
  return 0;
}

int Hide(Sim& s, int panel, int event) {
  if (Commit(event)) s.ui.HidePanel(panel);
  return 0;
}

constexpr int kFeedPmpTurbCtrl = 1, kPresCtrl = 2, kSupHtrTempCtrl = 3;

}  // namespace

void PanelRefresh(Sim& s, int n, bool structureChanged) {
  AdaptiveLoop& L = s.loop(n);
  const AdaptiveLoopDef& def = LoopDef(n);
  const AdaptiveLoopView& view = LoopView(n);
  const int own = s.*view.ownPanel;
  if (L.UHist.size() < 2) return;
  L.Chart[0] = s.p.*def.measured;
  L.Chart[2] = L.UHist[1];
  L.Chart[3] = s.p.*def.output;
  if (L.HasModel()) {
    L.Chart[4] = 5.0 * L.Theta[0];
    L.Chart[5] = 3.0 * L.Theta[L.Design.NB];
    L.Chart[6] = 5.0 * L.Cov[0] / L.Pinit;
    s.ui.PlotStripChart(own, view.parChart, &L.Chart[4], 3, 0, 0, 4);
  }
  s.ui.PlotStripChart(own, view.measChart, &L.Chart[0], 1, 0, 0, 4);
  s.ui.PlotStripChart(own, view.outChart, &L.Chart[2], view.outTraces, 0, 0, 4);
  s.ui.SetCtrlVal(own, kSynthFailLed, L.SynthFail);
  if (structureChanged) {
    s.ui.SetCtrlVal(own, kNACtl, L.NA);
    s.ui.SetCtrlVal(own, kNBCtl, L.NB);
    s.ui.SetCtrlVal(own, kNKCtl, L.NK);
    s.ui.SetCtrlVal(s.*view.plantPanel, view.modeCtl, L.Mode);
  }
}

#define CALDA_DEFINE_ADAPTIVE_CALLBACK(action, station)  \
  int action##_##station(Sim& s, int, int, int event) { \
    return action(s, k##station, event);                \
  }
CALDA_ADAPTIVE_CALLBACKS(CALDA_DEFINE_ADAPTIVE_CALLBACK)
#undef CALDA_DEFINE_ADAPTIVE_CALLBACK

int ShowKREV1Panel(Sim& s, int, int, int event) { return ShowKREV(s, 1, event); }
int ShowKREV2Panel(Sim& s, int, int, int event) { return ShowKREV(s, 2, event); }
int ShowKREV3Panel(Sim& s, int, int, int event) { return ShowKREV(s, 3, event); }
int HideRespPanel1(Sim& s, int, int, int event) { return Hide(s, s.RespPanel1, event); }
int HideRespPanel2(Sim& s, int, int, int event) { return Hide(s, s.RespPanel2, event); }
int HideRespPanel3(Sim& s, int, int, int event) { return Hide(s, s.RespPanel3, event); }
int HideParPanel1(Sim& s, int, int, int event) { return Hide(s, s.ParPanel1, event); }
int HideParPanel2(Sim& s, int, int, int event) { return Hide(s, s.ParPanel2, event); }
int HideParPanel3(Sim& s, int, int, int event) { return Hide(s, s.ParPanel3, event); }
