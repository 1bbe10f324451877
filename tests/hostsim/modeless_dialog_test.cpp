// The two modeless dialogs of the workbook across a stopped run: a dialog
// that is still shown keeps its default instance until it closes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "host/entry/entry.h"
#include "host/runtime/run.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"

namespace vel::hostsim {
namespace {

Value stopTheRun(entry::Args&) { endRun(); }

struct ModelessDialog {
  const char* openEntry;
  int objectType;
};
void PrintTo(const ModelessDialog& d, std::ostream* os) { *os << d.openEntry; }

class ModelessDialogs : public ::testing::TestWithParam<ModelessDialog> {
 protected:
  void SetUp() override { session.bind(); }
  void TearDown() override {
    EXPECT_TRUE(session.user().unexpected().empty());
    session.tearDown();
  }
  void open() { session.call(GetParam().openEntry); }
  // Some later command refuses its input and ends the whole run.
  void stopARun() {
    entry::Args none({});
    entry::guarded(entry::Kind::Procedure, &stopTheRun, none);
  }
  int shownDialogs() {
    int shown = 0;
    for (const auto& f : session.forms())
      if (f->objectType() == GetParam().objectType && f->isShown()) ++shown;
    return shown;
  }
  Session session{[](const std::string& name) { return velFindEntry(name.c_str()); }};
};

TEST_P(ModelessDialogs, AShownDialogOutlivesAStoppedRunUntilItCloses) {
  open();
  auto first = session.form(GetParam().objectType);
  ASSERT_NE(first, nullptr);
  stopARun();
  open();
  EXPECT_EQ(session.form(GetParam().objectType).get(), first.get());
  EXPECT_EQ(shownDialogs(), 1);

  // Closed, it is forgotten: the next opening makes a new dialog, also when
  // a stopped run came in between.
  first->closeBox();
  stopARun();
  open();
  auto second = session.form(GetParam().objectType);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second.get(), first.get());
  EXPECT_EQ(shownDialogs(), 1);
}

INSTANTIATE_TEST_SUITE_P(Workbook, ModelessDialogs,
                         ::testing::Values(ModelessDialog{"openNavigationMenu", 5},
                                           ModelessDialog{"openRoughPassPlacementDialog", 0}),
                         [](const auto& info) { return std::string(info.param.openEntry).substr(4); });

}  // namespace
}  // namespace vel::hostsim
