// The built shared library of this preset, loaded by path as the host loads
// it: its exports, binding a stand-in workbook, calls by exported name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "hostsim/declarations.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"

namespace {

using vel::Value;
using vel::hostsim::LoadedLibrary;
using vel::hostsim::Session;

// Runs the command through the shell and returns its standard output. The exit status is not
// looked at, and a pipe that cannot be opened gives an empty text, so a command that did not run
// shows up as a failed comparison in the test.
std::string commandOutput(const std::string& command) {
  std::string out;
  // pclose as the deleter ends the child process on either return path.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  // A line longer than 511 characters arrives in several pieces, which the loop joins again.
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe.get())) out += buf;
  return out;
}

// GoogleTest builds a new fixture object for each test, so each one opens the library itself and
// does not rely on a state left in another test's object.
class Abi : public ::testing::Test {
 protected:
  LoadedLibrary lib{VELCALC_LIBRARY_PATH};
};

TEST_F(Abi, ExportsExactlyTheEntryTable) {
  auto count = reinterpret_cast<int32_t (*)()>(lib.symbol("velEntryCount"));
  auto symbol = reinterpret_cast<const char* (*)(int32_t)>(lib.symbol("velEntrySymbol"));
  // The set starts with the C interface and is then filled from the library's own table, so a new
  // entry needs no change here.
  std::set<std::string> expected = {"velFreeValue",   "velEntryCount", "velEntryName",
                                    "velEntrySymbol", "velEntryKind",  "velFindEntry"};
  // insert reports false for a name already present, which catches a symbol listed twice in the
  // table as well as one that collides with the C interface.
  for (int32_t i = 0; i < count(); ++i)
    EXPECT_TRUE(expected.insert(symbol(i)).second) << "twice: " << symbol(i);
  for (const char* fixed :
       {"SetThisWorkbook", "TearDown", "l1ghp5iwfsp", "registerDocumentObject", "registerHostService"})
    EXPECT_TRUE(expected.count(fixed)) << fixed;

  // Every kind of dynamic symbol counts (data, weak, unique, typeinfo and
  // vtables as much as code): the host sees nothing but the entries and the
  // C interface.
  std::set<std::string> exported;
  // For defined symbols nm prints address, type and name, which is what the three-token read below
  // depends on; undefined symbols have no address and would shift the tokens.
  std::istringstream nm(commandOutput("nm -D --defined-only '" + std::string(VELCALC_LIBRARY_PATH) + "'"));
  std::string address, type, name;
  while (nm >> address >> type >> name) {
    EXPECT_TRUE(expected.count(name)) << "exported beyond the entries: " << type << " " << name;
    exported.insert(name);
  }
  // The loop above finds surplus exports, this one finds absent ones. It also fails when nm gave
  // no output at all.
  for (const auto& e : expected) EXPECT_TRUE(exported.count(e)) << "not exported: " << e;
}

TEST_F(Abi, EveryTableNameResolvesToItsSymbol) {
  auto count = reinterpret_cast<int32_t (*)()>(lib.symbol("velEntryCount"));
  auto entryName = reinterpret_cast<const char* (*)(int32_t)>(lib.symbol("velEntryName"));
  auto symbol = reinterpret_cast<const char* (*)(int32_t)>(lib.symbol("velEntrySymbol"));
  // Two independent lookups, by entry name and by symbol, must end at the same address.
  for (int32_t i = 0; i < count(); ++i)
    EXPECT_EQ(reinterpret_cast<void*>(lib.find(entryName(i))), lib.symbol(symbol(i))) << entryName(i);
  EXPECT_EQ(lib.find("noSuchEntry"), nullptr);
}

TEST_F(Abi, TheParameterListsAreReadByName) {
  EXPECT_EQ(lib.parameters("computeSpanMeasurement"), "number z, number mn, number an, number b, int16 k, number xn");
  EXPECT_EQ(lib.parameters("computeProtuberanceOffset"), "number a, number q, number r, byref t");
  EXPECT_EQ(lib.parameters("ToothThickness.InvolutePoints"), "number D, number theta");
  EXPECT_EQ(lib.parameters("ToothThickness.BaseDiameter"), "");
  EXPECT_EQ(lib.parameters("HobProfile.Module.Let"), "number value");
  EXPECT_EQ(lib.parameters("saveToDatabase"), "byref ok");
  EXPECT_EQ(lib.parameters("noSuchEntry"), std::nullopt);
  const std::string listed = commandOutput(std::string(VELCALC_COMMAND_PATH) + " list");
  EXPECT_NE(listed.find("\ncomputeBaseDiameter(number z, number mn, number an, number b)\n"), std::string::npos);
  EXPECT_NE(listed.find("\nTearDown()\n"), std::string::npos);
}

TEST_F(Abi, EveryEntryDeclaresItsParameters) {
  // No row takes whatever it is given: each has a list, if only "".
  for (const auto& e : vel::hostsim::readEntryTable(lib)) EXPECT_TRUE(lib.parameters(e.name).has_value()) << e.name;
}

TEST_F(Abi, BindCallAndTearDownTwice) {
  Session session(lib.resolver());
  session.bind();
  const Value third = session.call("computeArcCos", {Value::number(0.5)});
  ASSERT_EQ(third.type(), vel::ValueType::Double);
  EXPECT_NEAR(third.rawDouble(), 3.14159265358979 / 3, 1e-15);
  // Error 2015 is the host's #VALUE!; a refused argument comes back as a value and not as a
  // failure of the call.
  EXPECT_EQ(session.call("computeArcCos", {Value::number(0)}), Value::error(2015));
  EXPECT_EQ(session.call("computeInvolute", {Value::text("abc")}), Value::error(2015));
  // An Integer 0, not a Double: the comparison takes in the type of the result.
  EXPECT_EQ(session.call("computeLeadRotationAngle", {0.0, 0.0, 5.0}), Value::integer(0));

  // The same through the exported symbol itself, as the host calls it.
  auto arcCos = reinterpret_cast<VelEntry>(lib.symbol("vel_computeArcCos"));
  auto freeValue = reinterpret_cast<void (*)(VelValue*)>(lib.symbol("velFreeValue"));
  VelValue x{};
  x.type = VEL_DOUBLE;
  // The expected answer for -0.5 is the same pi/3 as for 0.5 above, not the 2 pi/3 of a plain arc
  // cosine.
  x.n.d = -0.5;
  VelValue out{};
  arcCos(&out, &x, 1);
  EXPECT_EQ(out.type, VEL_DOUBLE);
  EXPECT_NEAR(out.n.d, 3.14159265358979 / 3, 1e-15);
  x.type = VEL_STRING;
  // A text that merely begins with a number must be refused as a whole, not read as 1.5. It is a
  // writable array because the struct takes a plain char pointer.
  char notANumber[] = "1.5mm";
  x.text = notANumber;
  arcCos(&out, &x, 1);
  EXPECT_EQ(out.type, VEL_ERROR);
  EXPECT_EQ(out.n.i, 2015);
  // A result is released through the library's own function, whatever type it has.
  freeValue(&out);

  session.tearDown();
  // The second call has nothing left to tear down and must still return normally; the repeated
  // unbind below tests the same for unbinding.
  session.tearDown();
  // The library still answers after tearing down, and binds again.
  EXPECT_EQ(session.call("computeInvolute", {Value::number(0)}), Value::number(0.0));
  session.bind();
  session.unbind();
  session.unbind();
  session.tearDown();
}

// The host may unload the library without unbinding it (at its own exit):
// the library touches none of its state that the C++ runtime has destroyed
// by then, and leaves the host's objects alone.
TEST(AbiUnload, UnloadedStillBoundTouchesNoDestroyedState) {
  auto lib = std::make_unique<LoadedLibrary>(VELCALC_LIBRARY_PATH);
  Session session(lib->resolver());
  session.bind();
  // Module state in use: the hob generation's arrays and the chart range
  // dialog's instance.
  session.call("recalculateHobGeneration", {});
  session.call("openChartRangeDialog", {});
  lib.reset();
  SUCCEED();
}

TEST_F(Abi, ArgumentListsAndWriteBackKeepTheCallersValues) {
  VelEntry involute = lib.find("computeInvolute");
  VelValue x{};
  x.type = VEL_DOUBLE;
  x.n.d = 0.5;
  // Two argument lists that cannot be read: a null array said to hold one value, and a good
  // pointer with a negative count. Both must answer #VALUE! without touching the arguments.
  for (const auto& [args, count] : {std::pair<VelValue*, int32_t>{nullptr, 1}, {&x, -1}}) {
    VelValue out{};
    involute(&out, args, count);
    EXPECT_EQ(out.type, VEL_ERROR);
    EXPECT_EQ(out.n.i, 2015);
  }

  // computeHelixOffset turns its angle into radians in the caller's
  // variable; an angle given as a text is read but stays the caller's text.
  VelEntry helix = lib.find("computeHelixOffset");
  char hand[] = "LH";
  char angle[] = "30";
  VelValue args[4] = {};
  args[0].type = VEL_STRING;
  args[0].text = hand;
  args[1].type = args[2].type = VEL_DOUBLE;
  args[1].n.d = 0.5;
  args[2].n.d = 10;
  args[3].type = VEL_STRING;
  args[3].text = angle;
  VelValue out{};
  helix(&out, args, 4);
  EXPECT_EQ(out.type, VEL_DOUBLE);
  EXPECT_EQ(args[3].type, VEL_STRING);
  // Compares addresses, not characters: the caller's pointer must not be replaced by a converted
  // copy.
  EXPECT_EQ(args[3].text, angle);
  // Starts from an empty value so that no text pointer remains beside the number.
  args[3] = VelValue{};
  args[3].type = VEL_DOUBLE;
  args[3].n.d = 30;
  helix(&out, args, 4);
  EXPECT_EQ(args[3].type, VEL_DOUBLE);
  // With "LH" as the first argument 30 degrees comes back as about -0.5236 radians. The comparison
  // is exact, so the library must use the same 15-digit pi.
  EXPECT_EQ(args[3].n.d, -(30 * 3.14159265358979 / 180));
}

TEST_F(Abi, NoFailureEscapesAnyEntry) {
  // Every entry of the table, called with no arguments, with texts and with
  // huge numbers, without a bound workbook: each returns.
  auto count = reinterpret_cast<int32_t (*)()>(lib.symbol("velEntryCount"));
  auto entryName = reinterpret_cast<const char* (*)(int32_t)>(lib.symbol("velEntryName"));
  for (int32_t i = 0; i < count(); ++i) {
    const std::string name = entryName(i);
    // These two set up and take down the binding, while the sweep is meant to run unbound.
    if (name == "SetThisWorkbook" || name == "TearDown") continue;
    VelEntry fn = lib.find(name);
    for (int variant = 0; variant < 3; ++variant) {
      VelValue args[8] = {};
      // Made afresh for each variant, so a write by one call cannot reach the next. The eight
      // arguments share this one buffer.
      char text[] = "abc";
      for (auto& a : args) {
        if (variant == 1) {
          a.type = VEL_STRING;
          a.text = text;
        } else if (variant == 2) {
          a.type = VEL_DOUBLE;
          // Doubling the magnitude of this number already leaves the range of a Double, so the
          // arithmetic inside the entries overflows.
          a.n.d = -1e308;
        }
      }
      VelValue out{};
      // Returning is the whole test; the result is not compared, just released. Variant 0 passes a
      // count of 0, the others 8 arguments.
      fn(&out, args, variant == 0 ? 0 : 8);
      auto freeValue = reinterpret_cast<void (*)(VelValue*)>(lib.symbol("velFreeValue"));
      freeValue(&out);
    }
  }
}

TEST(VelcalcCommand, CallsAFunctionEntry) {
  const std::string cmd = VELCALC_COMMAND_PATH;
  // 30 * 2 * cos(20 degrees) = 56.38156, printed with 15 significant digits.
  EXPECT_EQ(commandOutput(cmd + " call computeBaseDiameter 30 2 20 0"), "56.3815572471545\n");
  EXPECT_EQ(commandOutput(cmd + " call computeArcCos 0"), "#VALUE!\n");
  // An Integer is printed with its type, while the Double two lines up stands alone.
  EXPECT_EQ(commandOutput(cmd + " call computeLeadRotationAngle 0 0 5"), "0 (Integer)\n");
}

TEST(VelcalcCommand, CallsAClassMemberWithProperties) {
  const std::string cmd = std::string(VELCALC_COMMAND_PATH) + " call ToothThickness.OverBallDiameter" +
                          " --set NumberOfTeeth=30 --set NormalModule=2 --set NormalPressureAngle=20" +
                          " --set HelixAngle=0 --set ThicknessKind=歯直転位係数 --set ThicknessValue=0";
  // Eight characters fix the value to five decimals and leave the last digits free.
  EXPECT_EQ(commandOutput(cmd + " 3.5").substr(0, 8), "64.97532");
  // A refused thickness kind: the message, then the run stops and the
  // plain-Double member answers 0.
  EXPECT_EQ(commandOutput(std::string(VELCALC_COMMAND_PATH) +
                          " call ToothThickness.NormalProfileShift --set ThicknessKind=obd 2>/dev/null"),
            "0\n");
}

TEST(VelcalcCommand, RunsTheHobGenerationJob) {
  const std::string out = commandOutput(std::string(VELCALC_COMMAND_PATH) + " run " + VELCALC_EXAMPLES_DIR +
                                        "/hob-generation.job");
  // S5:S11: outside diameter, thickness there, no chamfer, tip zone, form and root diameters.
  EXPECT_NE(out.find("ホブ創成図!S5:S11 = (Array 1 To 7, 1 To 1)\n44\n"), std::string::npos) << out;
  // The leading line break makes the text match from the start of a line, and the three values
  // must follow one another directly.
  EXPECT_NE(out.find("\nなし\n37.6381226031559\n35\n"), std::string::npos) << out;
  EXPECT_NE(out.find("3.44155823088508\t21.729143493093"), std::string::npos) << out;
  // A message raised during the job would appear in this output, so its absence shows that the run
  // went through without one.
  EXPECT_EQ(out.find("message:"), std::string::npos) << out;
}

TEST(VelcalcCommand, RunsTheExampleJob) {
  const std::string out = commandOutput(std::string(VELCALC_COMMAND_PATH) + " run " + VELCALC_EXAMPLES_DIR +
                                        "/gear-formulas.job");
  // The same value as the direct call in CallsAFunctionEntry, here reached through a job file.
  EXPECT_NE(out.find("computeBaseDiameter(30, 2, 20, 0) = 56.3815572471545"), std::string::npos) << out;
  // The refused call is reported as its error value in the job's output.
  EXPECT_NE(out.find("computeArcCos(0) = #VALUE!"), std::string::npos) << out;
}

}  // namespace
