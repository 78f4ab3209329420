#include "plant/fpturb.h"

namespace {

constexpr double kExhEnth = 1059.0;  // exhaust enthalpy, Btu/lb
constexpr double kEfficiency = 1.0;  // the whole enthalpy drop reaches the shaft
constexpr double kFtLbfPerBtu = 778.17;

}  // namespace

int fpturb(double w, double h_in, double N, double& torque, double& power) {
  power = w * (h_in - kExhEnth) * kEfficiency * kFtLbfPerBtu;
  torque = power / N;
  return 0;
}
