#include "adaptive/PolePlacement.h"

#include <cmath>

#include "adaptive/Analysis.h"
#include "adaptive/FuncGlob.h"

namespace {

bool AllFinite(const std::vector<double>& v) {
  for (double x : v) {
    if (!std::isfinite(x)) return false;
  }
  return true;
}

// Am <- Am (1 + c q^-1) for i = from .. NA - 1: each time the first i + 1 coefficients, convolved
// with (1, c), give the first i + 2.
void AppendFastPoles(std::vector<double>& Am, const double* ao, int from, int NA) {
  double head[kMaxDesignDegree + 1];
  for (int i = from; i <= NA - 1; ++i) {
    Copy1D(Am.data(), i + 1, head);
    Convolve(head, i + 1, ao, 2, Am.data());
  }
}

}  // namespace

bool DesignSetup(RstDesign& d, int NA, int NB, int NK, int& respOrder, double Pole, double Wn,
                 double Z, double h) {
  if (NA < 1 || NB < 1 || NK < 0) return false;
  const int nd = NB + NK;
  if (NA > nd || nd > kMaxDesignDegree) return false;

  // desired polynomial: degree NA, the rest 0
  const int order = NA == 1 ? 1 : respOrder;
  std::vector<double> Am(nd + 1, 0.0);
  Am[0] = 1.0;
  double c = 0.0;
  if (order == 2) {
    const double wd = Wn * std::sqrt(1.0 - Z * Z);
    const double rho = std::exp(-Z * Wn * h);
    Am[1] = -2.0 * rho * std::cos(wd * h);
    Am[2] = rho * rho;
    c = -std::exp(-5.0 * Z * Wn * h);
  } else {
    Am[1] = -std::exp(-Pole * h);
    c = -std::exp(-5.0 * Pole * h);
  }
  const double ao[2] = {1.0, c};
  AppendFastPoles(Am, ao, order == 2 ? 2 : 1, NA);
  if (!AllFinite(Am) || !std::isfinite(c)) return false;

  respOrder = order;
  const int m = 2 * nd - 1;
  d.nd = nd;
  d.NA = NA;
  d.NB = NB;
  d.NK = NK;
  d.Am = std::move(Am);
  d.Ao = {1.0, c};
  d.AoSum = 1.0 + c;
  Sum1D(d.Am.data(), NA + 1, &d.AmSum);
  d.A.assign(nd + 1, 0.0);
  d.A[0] = 1.0;
  d.B.assign(NB, 0.0);
  d.One.assign(nd, 0.0);
  d.One[0] = 1.0;
  d.DioRhs.assign(2 * nd, 0.0);
  d.DioSol.assign(2 * nd, 0.0);
  d.DioSol[0] = 1.0;
  d.Sylv.assign(static_cast<std::size_t>(m) * m, 0.0);
  d.SylvT.assign(static_cast<std::size_t>(m) * m, 0.0);
  d.IntGain = 0.0;
  d.HasLaw = false;
  d.R.assign(nd + 1, 0.0);
  d.R[0] = 1.0;
  d.S.assign(nd + 1, 0.0);
  d.T.assign(nd + 1, 0.0);
  d.F.assign(nd, 0.0);
  d.Rnew.assign(nd + 1, 0.0);
  d.Snew.assign(nd + 1, 0.0);
  d.Tnew.assign(nd + 1, 0.0);
  return true;
}

SynthesisResult PolePlacement(RstDesign& d, std::span<const double> theta) {
  const int nd = d.nd, NA = d.NA, NB = d.NB, NK = d.NK;
  if (nd < 1 || theta.size() < static_cast<std::size_t>(NA + NB)) return SynthesisResult::NoDesign;
  const int m = 2 * nd - 1;
  double* M = d.Sylv.data();
  double* MT = d.SylvT.data();

  // model polynomials: A = (1, a1 .. a_NA, 0 ..), B = (b1 .. b_NB)
  Clear1D(d.A.data(), nd + 1);
  d.A[0] = 1.0;
  Copy1D(theta.data() + NB, NA, d.A.data() + 1);
  Copy1D(theta.data(), NB, d.B.data());

  // gain of the set-point path: T(1) B(1) = Am(1) Ao(1)
  double sB = 0.0;
  Sum1D(d.B.data(), NB, &sB);
  if (sB == 0.0) return SynthesisResult::ZeroGain;
  const double g = d.AmSum / sB;
  ScaleVector(d.One, g, d.F);

  // right-hand side: Am - A (the known R0[0] = 1 moved across)
  Convolve(d.Am.data(), nd + 1, d.One.data(), nd, d.DioRhs.data());
  Sub1D(d.DioRhs.data(), d.A.data(), NA + 1, d.DioRhs.data());

  // Sylvester matrix M: rows of A shifted for r1 .. r_{nd-1}, rows of q^-(NK+1) B for s0 ..
  // s_{nd-1}; column j is the coefficient of q^-(j+1). It is written transposed, straight into MT
  // (MT[c][r] = M[r][c]).
  Clear1D(MT, m * m);
  for (int i = 0; i <= nd - 2; ++i)
    for (int j = 0; j <= NA; ++j) MT[(i + j) * m + i] = d.A[j];
  for (int i = 0; i <= nd - 1; ++i)
    for (int j = 0; j < NB; ++j) MT[(i + NK + j) * m + nd - 1 + i] = d.B[j];

  // M^T x = rhs[1 ..]: x = (r1 .. r_{nd-1}, s0 .. s_{nd-1}); the inverse goes to M, which the
  // synthesis leaves cleared like MT
  const int inverted = InvMatrix(MT, m, M);
  if (inverted == kAnalysisOk) MatrixMul(M, d.DioRhs.data() + 1, m, m, 1, d.DioSol.data() + 1);
  Clear1D(M, m * m);
  Clear1D(MT, m * m);
  if (inverted != kAnalysisOk) return SynthesisResult::Singular;

  // integral action: R = R0 Ao + kI q^-(NK+1) B, S = S0 Ao - kI A, so that R(1) = 0 and the
  // closed loop keeps A R + q^-(NK+1) B S = Am Ao
  double r0Sum = 0.0;
  Sum1D(d.DioSol.data(), nd, &r0Sum);
  const double kI = -d.AoSum * r0Sum / sB;
  Convolve(d.DioSol.data(), nd, d.Ao.data(), 2, d.Rnew.data());
  ScaleVector(d.B, kI, d.B);
  Add1D(d.Rnew.data() + nd - NB + 1, d.B.data(), NB, d.Rnew.data() + nd - NB + 1);
  Convolve(d.DioSol.data() + nd, nd, d.Ao.data(), 2, d.Snew.data());
  ScaleVector(d.A, kI, d.A);
  Sub1D(d.Snew.data(), d.A.data(), nd + 1, d.Snew.data());
  Convolve(d.F.data(), nd, d.Ao.data(), 2, d.Tnew.data());

  if (!std::isfinite(kI) || !AllFinite(d.Rnew) || !AllFinite(d.Snew) || !AllFinite(d.Tnew))
    return SynthesisResult::NotFinite;
  d.R.swap(d.Rnew);
  d.S.swap(d.Snew);
  d.T.swap(d.Tnew);
  d.IntGain = kI;
  d.HasLaw = true;
  return SynthesisResult::Ok;
}
