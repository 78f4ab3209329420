// The variable catalogue and the variables with built-in values.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "console/CaldaPl2.h"
#include "engine/catalogue.h"
#include "core/registry.h"
#include "tests/support/spanish_text.h"

namespace {

// Checks the catalogue that lets a variable be found by a flat name wherever it is stored: in the
// plant, in an adaptive loop or in the engine itself. The names are compared with the state
// registry and with the text table, in both directions for the English meanings. Tests that need
// values build their own Sim, so they see either the built-in defaults or what they have just
// written, and do not depend on one another.
TEST(Catalogue, NamesAreUniqueAndCoverEveryStateWithItsDerivative) {
  std::set<std::string> names;
  // insert reports false for a name already in the set, so the failure prints the repeated name.
  for (const CatalogueEntry& e : Catalogue()) EXPECT_TRUE(names.insert(e.name).second) << e.name;
  Sim s;
  for (const StateEntry& r : kStateRegistry) {
    const CatalogueEntry* x = FindVariable(r.name);
    const CatalogueEntry* dx = FindVariable("d" + std::string(r.name));
    // Both lookups are checked before use because FindVariable gives null for an unknown name. The
    // derivative's name is the state's with a d in front: DrumWtrVol and dDrumWtrVol.
    ASSERT_TRUE(x && dx) << r.name;
    // Addresses and not values are compared: every state of a new Sim is zero, so an entry bound
    // to the wrong state would still read the right number.
    EXPECT_EQ(x->address(s), &(s.p.*r.x));
    EXPECT_EQ(dx->address(s), &(s.p.*r.dx));
  }
}

// Every name has its English meaning in the text table, and every "cat." entry of the table names a
// variable: a variable added without its English, or renamed or removed without its entry, fails here.
TEST(Catalogue, EveryNameHasItsEnglishMeaningAndEveryEnglishMeaningItsName) {
  // First direction, from the catalogue to the table. The checks do not stop the loop, so one run
  // lists every name that lacks its English.
  for (const CatalogueEntry& e : Catalogue()) {
    EXPECT_TRUE(FindText("cat." + e.name)) << "falta cat." << e.name << " en lang/en.txt";
    const std::string en = MeaningIn(e, Lang::en);
    EXPECT_FALSE(en.empty()) << e.name;
    EXPECT_NE(en, e.meaning) << e.name;  // not the Spanish copied over
    EXPECT_FALSE(fixture::HasSpanish(en)) << e.name << ": " << en;
  }
  // Second direction, from the table to the catalogue. Text ids run from 0 to TextCount() - 1; the
  // cast is needed because the braces refuse to narrow a size_t to 16 bits.
  for (std::size_t i = 0; i < TextCount(); ++i) {
    const std::string_view key = KeyOf(TextId{static_cast<std::uint16_t>(i)});
    if (key.starts_with("cat.")) {
      // substr(4) drops "cat." and leaves the variable's name, so cat.DrumPress looks up
      // DrumPress.
      EXPECT_TRUE(FindVariable(key.substr(4))) << key << " no es una variable del catálogo";
    }
  }
}

TEST(Catalogue, MeaningIsTheDeclarationsInSpanishAndTheTablesInEnglish) {
  struct Case {
    const char* name;
    const char* es;
    const char* en;
  };
  // One case of each kind: a plain plant variable, a derivative, a field of an adaptive loop and
  // an alarm state.
  for (const Case& c : std::initializer_list<Case>{
           {"DrumPress", "presión en el domo", "drum pressure"},
           {"dDrumWtrVol", "derivada temporal: volumen de agua en el domo", "time derivative: water volume in the drum"},
           {"KREV2Mode", "modo: 1 identificación, 2 adaptable, 3 fijo, 4 PID, 5 manual (lazo adaptable 2)",
            "mode: 1 identification, 2 adaptive, 3 fixed, 4 PID, 5 manual (adaptive loop 2)"},
           {"AlmDrumLevelLL",
            "alarma: nivel del domo muy bajo (0 normal, 1 activa sin reconocer, 2 activa reconocida, 3 normal sin "
            "reconocer)",
            "alarm: drum level very low (0 normal, 1 active unacknowledged, 2 active acknowledged, 3 normal "
            "unacknowledged)"},
       }) {
    const CatalogueEntry* e = FindVariable(c.name);
    ASSERT_TRUE(e) << c.name;
    EXPECT_EQ(MeaningIn(*e, Lang::es), c.es);
    EXPECT_EQ(MeaningIn(*e, Lang::en), c.en);
    // Meaning carries both languages in one Text, and must match what MeaningIn gives for each
    // separately.
    EXPECT_EQ(Meaning(*e), Text(c.es, c.en));
  }
}

// The registry is built from the indices the modules declare: it must list the states in the
// plant's index order.
TEST(Catalogue, StateRegistryHoldsTheStatesInIndexOrder) {
  // Written out by hand so that it does not follow the registry it checks: a state added, renamed
  // or moved must be changed here too. More names than kStateCount would not compile.
  const char* const order[kStateCount] = {
      "GenRotorAngle", "EconEnth", "HpHtrEnth", "LpHtrEnth", "PriSupHtrEnth", "ReHtrEnth",
      "SecSupHtrEnth", "CondPmpSpeed", "FDFanSpeed", "FeedPmpTurbSpeed", "IDFanSpeed",
      "CircPmpSpeed", "GenRotorSpeed", "CrossDens", "DtrStmDens", "DrumStmDens", "PriSupHtrDens",
      "ReHtrDens", "StmChestDens", "SecSupHtrDens", "WtrWallTemp", "DtrWtrVol", "DrumWtrVol",
      "Int_GasRecircCtrl", "Int_LoadCtrlUnit", "Int_DtrLevelCtrl", "Int_FncPressCtrl",
      "Int_DrumLevelCtrl", "TurbLoadRef", "Int_AirCtrl", "Int_FuelCtrl", "Int_ReHtrTempCtrl",
      "Int_FeedWtrCtrl", "Int_CondFlowCtrl", "TurbVlvPos", "AirActPos", "CondVlvPos", "FuelActPos",
      "FncPressActPos", "FeedPmpTurbValvePos", "FwVlvPos", "GasRecircActPos", "SupHtrSprayAct",
      "BurnerTiltPos"};
  for (int i = 0; i < kStateCount; ++i) EXPECT_EQ(kStateRegistry[i].name, order[i]) << i;
}

TEST(Catalogue, FlatNamesReachTheirOwners) {
  Sim s;
  // Loops are numbered from 1, as in the flat names: loop(2) is KREV2. The values written differ
  // from the defaults, mode 4 and set point 1459.67, so reading them back proves that the entry
  // reaches this Sim.
  s.loop(2).Mode = 3;
  s.loop(3).SP = 1400.0;
  s.SimTime = 12.5;
  // read gives a double whatever the variable's type, so the integer mode 3 comes back as 3.0; the
  // type is kept separately in the entry.
  EXPECT_EQ(FindVariable("KREV2Mode")->read(s), 3.0);
  EXPECT_EQ(FindVariable("KREV2Mode")->type, VarType::Int);
  EXPECT_EQ(FindVariable("KREV3SP")->read(s), 1400.0);
  EXPECT_EQ(FindVariable("KREV3SP")->unit, "°R");
  EXPECT_EQ(FindVariable("SimTime")->read(s), 12.5);
  EXPECT_EQ(FindVariable("KREV1ActTime")->read(s), 5.0);
  EXPECT_EQ(FindVariable("KREV2ActTime"), nullptr);  // only loop 1 has an actuator time
  EXPECT_EQ(FindVariable("NoSuchVariable"), nullptr);
}

TEST(Catalogue, BuiltInValuesOfThePlant) {
  // Compared exactly, with no tolerance: these are starting values and no tick has run, so any
  // difference means that a default was changed.
  const std::pair<const char*, double> builtIn[] = {
      {"DrumStmEnth", 1058.934518},     {"FwPmpOutEnth", 276.711456},     {"LpHtrMeanEnth", 127.344738},
      {"LpExhEnth", 1019.128597},       {"SyncSpeed", 376.991},           {"CondPress", 0.681583},
      {"DrumPress", 2775.750599},       {"LpHtrMeanPress", 266.157406},   {"ReHtrOutPress", 563.685947},
      {"EconMeanTemp", 1016.024811},    {"PriSupHtrMeanTemp", 1183.74881}, {"ReHtrMeanTemp", 1281.322564},
      {"SecSupHtrMeanTemp", 1318.748581}, {"MotorVoltage", 4160},         {"FeedPmpFlow", 1129.682391},
      {"FeedPmpTurbStmFlow", 38.569725}, {"FwFlow", 1092.584576},        {"HpHtrDrainToDtr", 197.445362},
      {"HotReHtrFlow", 1003.105754},    {"PriSupHtrMeanFlow", 1090.859685}, {"ReHtrMeanFlow", 1003.105765},
      {"SecSupHtrMeanFlow", 1108.289843},
  };
  Sim s;
  for (const auto& [name, value] : builtIn) {
    // Stops at an unknown name, since the next line dereferences the result.
    ASSERT_TRUE(FindVariable(name)) << name;
    EXPECT_EQ(FindVariable(name)->read(s), value) << name;
  }
  // every state starts at zero until an operating point fills it
  for (const StateEntry& r : kStateRegistry) EXPECT_EQ(s.p.*r.x, 0.0) << r.name;
}

TEST(AdaptiveRecord, PerLoopDefaults) {
  Sim s;
  // The set point is each loop's own. The third is in °R, as its catalogue unit says: 1459.67 °R
  // is 1000 °F.
  EXPECT_EQ(s.loop(1).SP, 30.0);
  EXPECT_EQ(s.loop(2).SP, 2415.0);
  EXPECT_EQ(s.loop(3).SP, 1459.67);
  EXPECT_EQ(s.loop(1).NK, 4);
  EXPECT_EQ(s.loop(2).NK, 5);
  EXPECT_EQ(s.loop(3).NK, 2);
  EXPECT_EQ(s.loop(2).Pinit, 100.0);
  EXPECT_EQ(s.loop(2).Gain, 1.0);
  EXPECT_EQ(s.loop(3).Kp, 10.0);
  // Written as the quotient because 1/30 has no exact binary value; a rounded decimal would fail
  // the exact comparison.
  EXPECT_EQ(s.loop(2).Pole, 1.0 / 30.0);
  // These defaults are common to all the loops. Mode 4 is PID in the catalogue's list of modes, so
  // no loop starts out adaptive.
  for (const AdaptiveLoop& L : s.KREV) {
    EXPECT_EQ(L.Mode, 4);
    EXPECT_EQ(L.NoModel, 1);
    EXPECT_EQ(L.SampleCount, 1);
    EXPECT_TRUE(L.UHist.empty());  // obtained by the operating point
  }
}

}  // namespace
