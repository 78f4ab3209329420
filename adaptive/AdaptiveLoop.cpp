/*
 * Sets a loop record's starting values, gives the operator's mode names, and resets or frees the
 * arrays behind the identified model and the structure search.
 */
#include "adaptive/AdaptiveLoop.h"

#include <array>
#include <cmath>
#include <string>

#include "adaptive/Analysis.h"

AdaptiveLoop::AdaptiveLoop(int n) {
#define CALDA_LOOP_DEFAULT(type, name, d1, d2, d3, unit, meaning) \
  name = n == 1 ? type(d1) : n == 2 ? type(d2) : type(d3);
  // Any n other than 1 or 2 takes the third column: Kp becomes 0.5, 20 or 10.
  KREV_FIELDS(CALDA_LOOP_DEFAULT)
#undef CALDA_LOOP_DEFAULT
}

const char* AdaptiveModeName(int mode) {
  // Built once for every language, so a returned pointer stays valid after the language changes.
  static const auto kNames = [] {
    std::array<std::array<std::string, AdaptiveMode::Manual>, kLangCount> names;
    for (Lang lang : kLangs)
      for (int m = AdaptiveMode::Identification; m <= AdaptiveMode::Manual; ++m)
        names[static_cast<int>(lang)][m - 1] = TrIn(lang, *AdaptiveModeText(m));
    return names;
  }();
  // Must precede the lookup, since mode 0 would index -1.
  if (!AdaptiveModeText(mode)) return nullptr;
  return kNames[static_cast<int>(CurrentLang())][mode - 1].c_str();
}

void ResetCovariance(AdaptiveLoop& loop, double p0) {
  if (loop.NoModel != 0) return;
  // The covariance is m x m with m the size the model was created with; m^2 is computed as the
  // power and truncated, as the estimator sizes it.
  const int m = loop.ModelSize();
  const int m2 = static_cast<int>(std::pow(m, 2.0));
  if (static_cast<int>(loop.Cov.size()) < m2) return;
  Clear1D(loop.Cov.data(), m2);
  // For m = 2 the diagonal falls on elements 0 and 3.
  for (int i = 0; i < m; ++i) loop.Cov[i * m + i] = p0;
}

void ReleaseModel(AdaptiveLoop& loop) {
  // Swapping with an empty temporary gives up the storage, which clear() would keep; ModelSize()
  // then returns 0. NoModel is left to the caller.
  std::vector<double>().swap(loop.Theta);
  std::vector<double>().swap(loop.Phi);
  std::vector<double>().swap(loop.Cov);
  loop.Work = RlsWork{};
  loop.Design = RstDesign{};
}

void ReleaseCandidates(AdaptiveLoop& loop) { std::vector<Candidate>().swap(loop.Cand); }
