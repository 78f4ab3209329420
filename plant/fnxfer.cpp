#include "plant/fnxfer.h"

#include <cmath>

namespace {

constexpr double kRefTemp = 537.0;      // °R, reference temperature of the heat contents
constexpr double kCpg0 = 0.31;          // gas specific heat, Btu/(lb·°R), at x = 0
constexpr double kCpgX = 0.145;         // its change per unit of x
constexpr double kCubeRoot = 0.333333;  // exponent of the resolvent's cube roots (not exactly 1/3)

}  // namespace

int fnxfer(double Tww, double Wg, double Wa, double cpa, double Ta, double Wf, double cpf,
           double Tf, double HHV, double etac, double Wgr, double cpgr, double Tgr, double Kww,
           double x, double Tsh, double Ksh, double& Tad, double& Tfg, double& Tex, double& Qww,
           double& Qsh, double& cpg) {
  // gas specific heat
  cpg = kCpg0 + kCpgX * x;

  // adiabatic flame temperature: heat released by the fuel plus the sensible heat of fuel, air and
  // recirculated gas above the reference, carried by the whole gas flow
  Tad = kRefTemp + (Wf * HHV * etac + Wf * cpf * (Tf - kRefTemp) + Wa * cpa * (Ta - kRefTemp) +
                    Wgr * cpgr * (Tgr - kRefTemp)) /
                       (Wg * cpg);

  // furnace balance: the gas cooling from Tad to Tex = 2·Tfg − Tad gives up 2·Wg·cpg·(Tad − Tfg),
  // radiated at Tfg to the waterwalls and the primary superheater:
  //   Tfg⁴ + a·Tfg − b = 0
  const double Tww4 = Tww * Tww * Tww * Tww;
  const double Tsh4 = Tsh * Tsh * Tsh * Tsh;
  const double K = Kww + Ksh;
  const double a = 2.0 * Wg * cpg / K;
  const double b = (Kww * Tww4 + Ksh * Tsh4 + 2.0 * Wg * cpg * Tad) / K;

  // closed form through the resolvent cubic m³ + 4·b·m − a² = 0 (Cardano); the quartic then
  // splits into two quadratics and Tfg is the positive root of Tfg² + √m·Tfg + (m/2 − e/2) = 0
  const double q = a * a / 2.0;
  const double r = 4.0 * b / 3.0;
  const double d = std::sqrt(r * r * r + q * q);
  const double m = std::pow(q + d, kCubeRoot) - std::pow(d - q, kCubeRoot);
  const double e = std::sqrt(m * m + 4.0 * b);
  Tfg = (std::sqrt(2.0 * e - m) - std::sqrt(m)) / 2.0;

  // exit temperature and the radiant heats
  Tex = 2.0 * Tfg - Tad;
  const double Tfg4 = Tfg * Tfg * Tfg * Tfg;
  Qww = Kww * (Tfg4 - Tww4);
  Qsh = Ksh * (Tfg4 - Tsh4);
  return 0;
}
