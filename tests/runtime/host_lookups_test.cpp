// Look-ups the library makes of the bound workbook without a host call: the
// workbook's own sheets through their document objects, and the worksheet
// functions once for the application.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/model/model.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/run.h"
#include "hostsim/call_count.h"
#include "hostsim/hostsim.h"

namespace vel {
namespace {

class HostLookups : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = binding();
    binding() = {};
    binding().application = wb->sharedApp();
    hostsim::resetCallCounts();
  }
  void TearDown() override { binding() = saved_; }

  std::shared_ptr<hostsim::Workbook> wb = hostsim::makeStandardWorkbook("/tmp/jobs");
  HostBinding saved_;
};

TEST_F(HostLookups, AWorkbookSheetWithADocumentObjectIsThatObject) {
  constexpr auto kHob = model::sheet::kHobGeneration;
  constexpr auto kProgram = model::sheet::kNcProgram;  // no document object
  binding().documents[kHob.documentType] = wb->sheet(kHob.name);
  {
    const hostsim::LibraryEntryScope counted;
    EXPECT_TRUE(model::sameObject(sheetNamed(kHob.name).get(), wb->sheet(kHob.name).get()));
    EXPECT_EQ(hostsim::callCounts().of("Application.Sheets"), 0);
    EXPECT_TRUE(model::sameObject(sheetNamed(kProgram.name).get(), wb->sheet(kProgram.name).get()));
    // A sheet of the table whose document is not registered is asked for.
    sheetNamed(model::sheet::kSettings.name);
    EXPECT_EQ(hostsim::callCounts().of("Application.Sheets"), 2);
    EXPECT_THROW(sheetNamed("Sheet99"), Failure);
  }
}

TEST_F(HostLookups, TheWorksheetFunctionsAreLookedUpOnce) {
  {
    const hostsim::LibraryEntryScope counted;
    auto& first = application().worksheetFunction();
    auto& again = application().worksheetFunction();
    EXPECT_EQ(&first, &again);
  }
  EXPECT_EQ(hostsim::callCounts().of("Application.WorksheetFunction"), 1);
}

}  // namespace
}  // namespace vel
