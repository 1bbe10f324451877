// Address words of NC blocks, as worksheet functions.
#include "nc/nc_address_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "include/velcalc.h"

namespace vel::nc {
namespace {

class AddressWords : public ::testing::Test {
 protected:
  hostsim::Session session{[](const std::string& n) { return velFindEntry(n.c_str()); }};
  void SetUp() override { session.bind(); }
  void TearDown() override { session.tearDown(); }
  Value call(const std::string& entry, std::vector<Value> args) { return session.call(entry, args); }
};

TEST_F(AddressWords, ExtractsTheLastWordOutsideComments) {
  const struct {
    const char* block;
    const char* letter;
    const char* mode;
    Value expected;
  } cases[] = {
      {"G01X10.5Y-3(COMMENT X99)X12", "X", "value", Value::text("12")},
      {"G01X10.5Y-3(COMMENT X99)X12", "Y", "string", Value::text("-3")},
      {"G01X10.5Y-3(COMMENT X99)X12", "Z", "value", Value::text("")},
      {"X1-2", "X", "value", Value::text("1")},          // a sign after the first character ends it
      {"XA5X7", "X", "value", Value::text("7")},         // X followed by a letter is no word
      {"X(5", "X", "value", Value::text("")},            // an open comment runs to the end
      {"x10", "X", "value", Value::text("")},            // letters are case-sensitive
      {"(X1)X2(X3", "X", "value", Value::text("2")},
      {"X1)X2", "X", "value", Value::text("2")},         // a stray ")" changes nothing
      {"X+.5.1A", "X", "value", Value::text("+.5.1")},   // points go on, the text is kept as it is
      {"X", "X", "value", Value::text("")},
      {"", "X", "value", Value::text("")},
      {"X12", "XY", "value", Value::text("")},           // a letter of two characters never matches
      {"X12", "", "value", Value::text("")},
      {"X-5", "-", "value", Value::text("5")},           // the number's characters are scanned again
      {"Ｏ12(Ｏ9)", "Ｏ", "value", Value::text("12")},   // a wide letter is one character
      {"G00G01", "G", "G0123", Value::number(1)},
      {"G01G90", "G", "G0123", Value::text("")},         // the last G word decides
      {"G2.5X1", "G", "G0123", Value::number(2.5)},
      {"X1", "G", "G0123", Value::text("")},
      {"P891", "P", "891", Value::text("skip")},
      {"P891", "P", "890", Value::empty()},
      {"P890P891", "P", "891", Value::empty()},          // the filter looks at the first word only
      {"P0891", "P", "891.0", Value::text("skip")},      // compared as numbers
      {"X1", "P", "891", Value::text("")},
      {"X1", "P", "Value", Value::text("")},             // no word, so the mode is never converted
      {"G01", "G", "Value", Value::error()},             // a mode that is no number is a filter that fails
      {"G-", "G", "G0123", Value::error()},              // a sign alone is no number
      {"P.", "P", "891", Value::error()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call("extractNcWord", {Value::text(c.block), Value::text(c.letter), Value::text(c.mode)}),
              c.expected)
        << c.block << " " << c.letter << " " << c.mode;
  }
}

TEST_F(AddressWords, DuplicatePositioningWordsWarnOnceAndStillAnswer) {
  session.user().answer(model::kAnswerOk);
  EXPECT_EQ(call("extractNcWord", {Value::text("G00X1G01G02(G03)"), Value::text("G"), Value::text("G0123")}),
            Value::number(2));
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  const auto& box = session.user().messageBoxes()[0];
  EXPECT_EQ(box.prompt, "位置決めのGコードが重複しています");
  EXPECT_EQ(box.buttons, 0);
  EXPECT_FALSE(box.title.has_value());

  // One positioning word among others: no message.
  call("extractNcWord", {Value::text("G01G90G17"), Value::text("G"), Value::text("G0123")});
  EXPECT_EQ(session.user().messageBoxes().size(), 1u);
}

TEST_F(AddressWords, ValueTextAndAddressFormsDifferOnlyWhenNothingIsFound) {
  for (const char* block : {"O0001(ABC)", "O0001(O9)O0002", "N10G01"}) {
    const Value v = call("getNcWordValue", {Value::text(block), Value::text("O")});
    EXPECT_EQ(call("getNcWordText", {Value::text(block), Value::text("O")}), v) << block;
    const Value a = call("getAddressValue", {Value::text(block), Value::text("O")});
    if (v == Value::text("")) EXPECT_TRUE(a.isEmpty()) << block;
    else EXPECT_EQ(a, v) << block;
  }
  EXPECT_EQ(call("getNcWordValue", {Value::text("O0001(O9)O0002"), Value::text("O")}), Value::text("0002"));
  // A number cell reaches the scanner in its default text.
  EXPECT_EQ(call("getNcWordValue", {Value::number(2.5), Value::text(".")}), Value::text("5"));
}

}  // namespace
}  // namespace vel::nc
