// The DLL of this build as the host's macro language uses it: loaded with
// LoadLibrary, its entries found by their exported names (vel_X on 64 bits,
// the stdcall name vel_X@12 on 32 bits) and called with Variants.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Spelled out rather than taken from the header, so that a header and a DLL
// that agree on the wrong convention still fail here.
using Entry = void(__stdcall*)(VARIANT* result, VARIANT* args, int32_t argCount);
using FindEntry = Entry(__stdcall*)(const char* name);

constexpr double kPi = 3.14159265358979;  // the library's own pi
constexpr SCODE kValueError = static_cast<SCODE>(0x800A07DF);

HMODULE library() {
  static HMODULE h = LoadLibraryW(VEL_DLL_NAME);
  return h;
}

// The exported name of a table entry's symbol, as the linker decorates a
// stdcall function of three 4-byte arguments.
std::string exportedName(const std::string& symbol, int argBytes = 12) {
#if defined(_WIN64)
  (void)argBytes;
  return symbol;
#else
  return symbol + "@" + std::to_string(argBytes);
#endif
}

// An export by its exact name, as the host's Declare finds it.
template <class F>
F exported(const std::string& name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library(), name.c_str())));
}

Entry entry(const std::string& symbol) { return exported<Entry>(exportedName(symbol)); }

// Variants that clear themselves.
struct Var {
  VARIANT v;
  Var() { VariantInit(&v); }
  ~Var() { VariantClear(&v); }
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
};

struct Args {
  std::vector<VARIANT> v;
  Args() = default;
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;
  ~Args() {
    for (VARIANT& x : v) VariantClear(&x);
  }
  VARIANT& add(VARTYPE vt) {
    VARIANT x;
    VariantInit(&x);
    x.vt = vt;
    v.push_back(x);
    return v.back();
  }
  Args& r8(double d) {
    add(VT_R8).dblVal = d;
    return *this;
  }
  Args& i2(SHORT i) {
    add(VT_I2).iVal = i;
    return *this;
  }
  Args& i4(LONG i) {
    add(VT_I4).lVal = i;
    return *this;
  }
  Args& text(const wchar_t* s) {
    add(VT_BSTR).bstrVal = SysAllocString(s);
    return *this;
  }
  Args& byRefR8(double* d) {
    add(VT_BYREF | VT_R8).pdblVal = d;
    return *this;
  }
  VARIANT* data() { return v.data(); }
  int32_t count() const { return static_cast<int32_t>(v.size()); }
};

// Calls the exported entry `symbol`; the result as the caller gets it.
void call(const std::string& symbol, Args& args, Var& result) {
  Entry f = entry(symbol);
  ASSERT_NE(f, nullptr) << exportedName(symbol);
  f(&result.v, args.data(), args.count());
}

double callNumber(const std::string& symbol, Args& args) {
  Var r;
  call(symbol, args, r);
  EXPECT_EQ(r.v.vt, VT_R8) << symbol;
  return r.v.vt == VT_R8 ? r.v.dblVal : std::nan("");
}

void expectValueError(const Var& r, const std::string& what) {
  EXPECT_EQ(r.v.vt, VT_ERROR) << what;
  EXPECT_EQ(static_cast<unsigned long>(r.v.scode), static_cast<unsigned long>(kValueError)) << what;
}

std::wstring bstrText(const VARIANT& v) {
  if (v.vt != VT_BSTR) return L"<not a text>";
  return std::wstring(v.bstrVal, SysStringLen(v.bstrVal));
}

TEST(DllEntries, LoadsWithItsExportedNames) {
  ASSERT_NE(library(), nullptr) << "LoadLibrary " << GetLastError();
  EXPECT_NE(entry("vel_computeInvolute"), nullptr);
  // The before-close event is found by its plain name in both DLLs.
  EXPECT_NE(GetProcAddress(library(), "l1ghp5iwfsp"), nullptr);
#if !defined(_WIN64)
  // The 32-bit entries are there only under their stdcall names.
  EXPECT_EQ(GetProcAddress(library(), "vel_computeInvolute"), nullptr);
  EXPECT_EQ(GetProcAddress(library(), "l1ghp5iwfsp@12"), nullptr);
#endif
}

TEST(DllEntries, FindEntryGivesTheExportedEntries) {
  auto find = exported<FindEntry>(exportedName("velFindEntry", 4));
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(find("computeInvolute"), entry("vel_computeInvolute"));
  EXPECT_EQ(find("handleBeforeClose"), exported<Entry>("l1ghp5iwfsp"));
  EXPECT_EQ(find("noSuchEntry"), nullptr);
  EXPECT_EQ(find(nullptr), nullptr);

  Args a;
  a.r8(0.5);
  Var r;
  find("computeInvolute")(&r.v, a.data(), a.count());
  ASSERT_EQ(r.v.vt, VT_R8);
  EXPECT_DOUBLE_EQ(r.v.dblVal, std::tan(0.5) - 0.5);
}

// inv α = tan α − α (radians), whatever Variant type carries the angle.
TEST(DllEntries, InvoluteTakesTheHostsNumberTypes) {
  const double alpha = 20 * kPi / 180;
  double byRef = alpha;
  struct Case {
    const char* what;
    void (*fill)(Args&, double*);
    double angle;
  } cases[] = {
      {"VT_R8", [](Args& a, double*) { a.r8(20 * kPi / 180); }, alpha},
      {"VT_I2", [](Args& a, double*) { a.i2(1); }, 1},
      {"VT_I4", [](Args& a, double*) { a.i4(-1); }, -1},
      {"VT_BSTR", [](Args& a, double*) { a.text(L"0.25"); }, 0.25},
      {"VT_BYREF|VT_R8", [](Args& a, double* d) { a.byRefR8(d); }, alpha},
  };
  for (const Case& c : cases) {
    Args a;
    c.fill(a, &byRef);
    EXPECT_DOUBLE_EQ(callNumber("vel_computeInvolute", a), std::tan(c.angle) - c.angle) << c.what;
  }
  EXPECT_EQ(byRef, alpha);  // a function that does not write back leaves it
}

TEST(DllEntries, GearFormulasAgainstHandComputation) {
  // arccos by its own formula is the ordinary one for 0 < x <= 1.
  Args arcCos;
  arcCos.r8(0.5);
  EXPECT_NEAR(callNumber("vel_computeArcCos", arcCos), std::acos(0.5), 1e-15);

  // The inverse involute of inv 20° is 20° again, to the iteration's 1e-11.
  const double alpha = 20 * kPi / 180;
  Args inverse;
  inverse.r8(std::tan(alpha) - alpha);
  EXPECT_NEAR(callNumber("vel_computeInverseInvolute", inverse), alpha, 1e-9);

  // The library's pi is 3.14159265358979, not the true one: the lead
  // z·π·mn / sin β at β = 90° is that pi times z·mn, as the formula orders it.
  Args lead;
  lead.r8(18).r8(2).r8(90);
  const double got = callNumber("vel_computeLead", lead);
  EXPECT_EQ(got, 18 * kPi * 2 / std::sin(kPi * 90 / 180));
  EXPECT_NE(got, 18 * std::acos(-1.0) * 2);

  // Helical gear z=18, mn=2, αn=20°, β=20°: αt = atan(tan αn / cos β),
  // db = z·mn / cos β · cos αt.
  const double an = 20 * kPi / 180, b = 20 * kPi / 180;
  const double at = std::atan(std::tan(an) / std::cos(b));
  Args transverse;
  transverse.r8(20).i2(20);
  EXPECT_NEAR(callNumber("vel_computeTransversePressureAngle", transverse), at, 1e-14);
  Args base;
  base.i2(18).text(L"2").r8(20).r8(20);
  EXPECT_NEAR(callNumber("vel_computeBaseDiameter", base), 18 * 2 / std::cos(b) * std::cos(at), 1e-12);
}

TEST(DllEntries, FailingFunctionsAnswerValueError) {
  const OLECHAR unpaired[] = {0xD800, L'1', 0};
  struct Case {
    const char* what;
    const char* symbol;
    void (*fill)(Args&, const OLECHAR*);
  } cases[] = {
      {"square root of a negative number", "vel_computeArcCos", [](Args& a, const OLECHAR*) { a.r8(2); }},
      {"text that is no number", "vel_computeInvolute", [](Args& a, const OLECHAR*) { a.text(L"二十度"); }},
      {"VT_UNKNOWN", "vel_computeInvolute",
       [](Args& a, const OLECHAR*) { a.add(VT_UNKNOWN).punkVal = nullptr; }},
      {"VT_ARRAY without its array", "vel_computeInvolute",
       [](Args& a, const OLECHAR*) { a.add(VT_ARRAY | VT_VARIANT).parray = nullptr; }},
      {"unpaired surrogate", "vel_computeInvolute", [](Args& a, const OLECHAR* s) { a.text(s); }},
      {"VT_ERROR", "vel_computeInvolute",
       [](Args& a, const OLECHAR*) { a.add(VT_ERROR).scode = kValueError; }},
      {"null reference", "vel_computeInvolute", [](Args& a, const OLECHAR*) { a.byRefR8(nullptr); }},
  };
  for (const Case& c : cases) {
    Args a;
    c.fill(a, unpaired);
    Var r;
    call(c.symbol, a, r);
    expectValueError(r, c.what);
  }
}

TEST(DllEntries, AWrongArgumentCountIsValueError) {
  // Without the helix angle the spur value answered; a text without its
  // letter an address value of some letter.
  Args three;
  three.r8(31).r8(2).r8(20);
  Var r;
  call("vel_computeBaseDiameter", three, r);
  expectValueError(r, "computeBaseDiameter with three arguments");
  Args one;
  one.text(L"O123");
  Var address;
  call("vel_getAddressValue", one, address);
  expectValueError(address, "getAddressValue with one argument");
  // One too many: refused before the work, the by-reference angle left as it was.
  double angle = 10;
  Args five;
  five.text(L"RH").r8(1).r8(2).byRefR8(&angle).r8(0);
  Var helix;
  call("vel_computeHelixOffset", five, helix);
  expectValueError(helix, "computeHelixOffset with five arguments");
  EXPECT_EQ(angle, 10);
  Args four;
  four.r8(31).r8(2).r8(20).r8(15);
  EXPECT_GT(callNumber("vel_computeBaseDiameter", four), 0);
}

TEST(DllEntries, BadArgumentListsNeverCrash) {
  Entry f = entry("vel_computeInvolute");
  ASSERT_NE(f, nullptr);
  Var r;
  f(&r.v, nullptr, 1);
  expectValueError(r, "args NULL with argCount 1");
  Args a;
  a.r8(0.5);
  VariantClear(&r.v);
  f(&r.v, a.data(), -1);
  expectValueError(r, "argCount -1");
  f(nullptr, a.data(), 1);  // no result wanted
  f(nullptr, nullptr, 3);

  // A procedure with arguments it cannot use returns as usual.
  Entry procedure = entry("vel_saveToDatabase");
  ASSERT_NE(procedure, nullptr);
  Args bad;
  bad.text(L"abc");
  Var pr;
  procedure(&pr.v, bad.data(), bad.count());
  procedure(nullptr, nullptr, -5);
  EXPECT_EQ(bstrText(bad.v[0]), L"abc");

  // The before-close event without a bound workbook: nothing to ask, Cancel
  // stays as it was.
  auto beforeClose = exported<Entry>("l1ghp5iwfsp");
  ASSERT_NE(beforeClose, nullptr);
  Args cancel;
  cancel.add(VT_BOOL).boolVal = VARIANT_FALSE;
  beforeClose(nullptr, cancel.data(), cancel.count());
  EXPECT_EQ(cancel.v[0].vt, VT_BOOL);
  EXPECT_EQ(cancel.v[0].boolVal, VARIANT_FALSE);
}

TEST(DllEntries, ResultIsClearedBeforeItIsWritten) {
  Args a;
  a.r8(0.5);
  for (int i = 0; i < 1000; ++i) {  // a leaked text each time would show as growth, a double free as a crash
    Var r;
    r.v.vt = VT_BSTR;
    r.v.bstrVal = SysAllocString(L"古い結果");
    call("vel_computeInvolute", a, r);
    ASSERT_EQ(r.v.vt, VT_R8);
  }
}

// ToothThickness through its handle, as a class module of the host's macro
// language uses it.
class ToothThicknessEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    Args none;
    Var r;
    call("vel_ToothThickness_Create", none, r);
    ASSERT_EQ(r.v.vt, VT_I4);
    ASSERT_GT(r.v.lVal, 0);
    handle_ = r.v.lVal;
  }
  void TearDown() override {
    Args a;
    a.i4(handle_);
    Var r;
    call("vel_ToothThickness_Release", a, r);
  }
  void let(const char* property, Args&& value) {
    Args a;
    a.i4(handle_);
    for (VARIANT& x : value.v) a.v.push_back(x);
    value.v.clear();
    Var r;
    call(std::string("vel_ToothThickness_") + property + "_Let", a, r);
  }
  void get(const char* member, Var& r) {
    Args a;
    a.i4(handle_);
    call(std::string("vel_ToothThickness_") + member, a, r);
  }
  double number(const char* member) {
    Var r;
    get(member, r);
    EXPECT_EQ(r.v.vt, VT_R8) << member;
    return r.v.dblVal;
  }
  LONG handle_ = 0;
};

TEST_F(ToothThicknessEntries, HelicalGearGeometry) {
  double helix = 20;
  let("NumberOfTeeth", std::move(Args().i2(18)));
  let("NormalModule", std::move(Args().r8(2)));
  let("NormalPressureAngle", std::move(Args().text(L"20")));
  let("HelixAngle", std::move(Args().byRefR8(&helix)));
  let("ThicknessKind", std::move(Args().text(L"歯直転位係数")));
  let("ThicknessValue", std::move(Args().r8(0.25)));
  EXPECT_EQ(helix, 20);  // a Let reads its value and leaves it

  EXPECT_EQ(number("NumberOfTeeth"), 18);
  EXPECT_EQ(number("NormalPressureAngle"), 20);
  EXPECT_EQ(number("ThicknessValue"), 0.25);
  Var kind;
  get("ThicknessKind", kind);
  EXPECT_EQ(bstrText(kind.v), L"歯直転位係数");

  const double an = 20 * kPi / 180, b = 20 * kPi / 180;
  const double at = std::atan(std::tan(an) / std::cos(b));
  EXPECT_NEAR(number("TransversePressureAngle"), at, 1e-14);
  EXPECT_NEAR(number("BaseDiameter"), 18 * 2 / std::cos(b) * std::cos(at), 1e-12);
  EXPECT_NEAR(number("PitchDiameter"), 18 * 2 / std::cos(b), 1e-12);
}

TEST_F(ToothThicknessEntries, TextsKeepTheirJapanese) {
  const wchar_t* text = L"ｼﾝｸﾞﾙｶｯﾀｰ\u3000（旧）歯厚";
  let("ThicknessKind", std::move(Args().text(text)));
  Var kind;
  get("ThicknessKind", kind);
  EXPECT_EQ(bstrText(kind.v), text);
}

TEST_F(ToothThicknessEntries, BadHandlesAndValues) {
  let("NumberOfTeeth", std::move(Args().i2(18)));
  let("NumberOfTeeth", std::move(Args().text(L"十八")));  // a Let that fails changes nothing
  EXPECT_EQ(number("NumberOfTeeth"), 18);

  // A Double member on a handle that is gone answers NaN, not a crash.
  Args gone;
  gone.i4(handle_ + 1000);
  Var r;
  call("vel_ToothThickness_BaseDiameter", gone, r);
  ASSERT_EQ(r.v.vt, VT_R8);
  EXPECT_TRUE(std::isnan(r.v.dblVal));
}

// computeHelixOffset(hand, q, r, angle) turns its angle argument from
// degrees into signed radians in the caller's variable.
TEST(DllEntries, ByReferenceAngleIsWrittenBack) {
  const double rad = 30 * kPi / 180;
  double r8 = 30;
  SHORT i2 = 200;  // 200° left hand is -3.49 rad: -3 as an Integer
  float r4 = 30;
  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_I4;
  inner.lVal = 30;
  struct Case {
    const char* what;
    void (*fill)(Args&, double*, SHORT*, float*, VARIANT*);
  } cases[] = {
      {"VT_R8", [](Args& a, double*, SHORT*, float*, VARIANT*) { a.r8(30); }},
      {"VT_EMPTY", [](Args& a, double*, SHORT*, float*, VARIANT*) { a.add(VT_EMPTY); }},
      {"VT_BYREF|VT_R8", [](Args& a, double* d, SHORT*, float*, VARIANT*) { a.byRefR8(d); }},
      {"VT_BYREF|VT_I2",
       [](Args& a, double*, SHORT* s, float*, VARIANT*) { a.add(VT_BYREF | VT_I2).piVal = s; }},
      {"VT_BYREF|VT_R4",
       [](Args& a, double*, SHORT*, float* f, VARIANT*) { a.add(VT_BYREF | VT_R4).pfltVal = f; }},
      {"VT_BYREF|VT_VARIANT",
       [](Args& a, double*, SHORT*, float*, VARIANT* v) { a.add(VT_BYREF | VT_VARIANT).pvarVal = v; }},
      {"VT_BSTR", [](Args& a, double*, SHORT*, float*, VARIANT*) { a.text(L"30"); }},
      {"VT_DISPATCH Nothing", [](Args& a, double*, SHORT*, float*, VARIANT*) { a.add(VT_DISPATCH); }},
  };
  Args written[std::size(cases)];
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    Args& a = written[k];
    a.text(L"LH").r8(0.5).r8(10);
    cases[k].fill(a, &r8, &i2, &r4, &inner);
    Var r;
    call("vel_computeHelixOffset", a, r);
    if (cases[k].what == std::string("VT_DISPATCH Nothing")) {
      expectValueError(r, cases[k].what);
    } else {
      ASSERT_EQ(r.v.vt, VT_R8) << cases[k].what;
    }
  }
  EXPECT_EQ(written[0].v[3].vt, VT_R8);
  EXPECT_EQ(written[0].v[3].dblVal, -rad);
  EXPECT_EQ(written[1].v[3].vt, VT_R8);  // Empty holds a number now
  EXPECT_EQ(written[1].v[3].dblVal, 0);
  // Through the reference, in the variable's own type.
  EXPECT_EQ(written[2].v[3].vt, VT_BYREF | VT_R8);
  EXPECT_EQ(r8, -rad);
  EXPECT_EQ(i2, -3);
  EXPECT_EQ(r4, static_cast<float>(-rad));
  EXPECT_EQ(written[5].v[3].vt, VT_BYREF | VT_VARIANT);
  EXPECT_EQ(inner.vt, VT_R8);
  EXPECT_EQ(inner.dblVal, -rad);
  // A text is read as its number but stays the caller's text; an object
  // stays as it was.
  EXPECT_EQ(bstrText(written[6].v[3]), L"30");
  EXPECT_EQ(written[7].v[3].vt, VT_DISPATCH);
  EXPECT_EQ(written[7].v[3].pdispVal, nullptr);
}

TEST(DllEntries, ByReferenceNumberItsVariableCannotHoldLeavesIt) {
  // A Byte cannot take the negative radians of a left-hand angle.
  BYTE b = 90;
  Args a;
  a.text(L"LH").r8(0.5).r8(10);
  a.add(VT_BYREF | VT_UI1).pbVal = &b;
  Var r;
  call("vel_computeHelixOffset", a, r);
  EXPECT_EQ(r.v.vt, VT_R8);
  EXPECT_EQ(b, 90);
}

TEST(DllEntries, ManyCallsThroughTheDeclaredConvention) {
  // A callee that cleaned up the stack otherwise than the caller expects
  // shifts it by 12 bytes a call; ten thousand calls would not survive it.
  Entry f = entry("vel_computeInvolute");
  ASSERT_NE(f, nullptr);
  Args a;
  a.r8(0.5);
  double sum = 0;
  for (int i = 0; i < 10000; ++i) {
    Var r;
    f(&r.v, a.data(), a.count());
    sum += r.v.dblVal;
  }
  EXPECT_NEAR(sum, 10000 * (std::tan(0.5) - 0.5), 1e-9);
}

}  // namespace
