// The navigation menu and the sheet buttons on the stand-in workbook: which
// sheets they show and hide, in which order, where the user lands, what they
// zoom to and what they leave protected; and sheets the workbook lacks or
// hides.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hob/chart_output.h"
#include "host/model/workbook_sheets.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "tests/support/failure_notice.h"

namespace vel::workbook {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kHob = model::sheet::kHobGeneration.name;
constexpr const char* kDiagram = model::sheet::kSingleCutterDiagram.name;
constexpr const char* kCoordinates = model::sheet::kMachiningCoordinates.name;
constexpr const char* kNcOutput = model::sheet::kNcOutput.name;
constexpr const char* kDeviation = model::sheet::kDeviations.name;
constexpr const char* kEnlarged = model::sheet::kZoomCheck.name;
constexpr const char* kShiftDesign = model::sheet::kShiftDesign.name;
constexpr const char* kThickness = model::sheet::kToothThickness.name;
constexpr const char* kUtility = model::sheet::kUtility.name;
constexpr const char* kDb = model::sheet::kDatabase.name;

// What the hide step hides, in its order (the two program sheets with an
// ASCII space and ASCII parentheses, the result sheets full-width).
const std::vector<std::string> kHideOrder = {
    "ｼﾝｸﾞﾙｶｯﾀｰ創成図",
    "ｼﾝｸﾞﾙｶｯﾀｰ加工座標",
    "ｼﾝｸﾞﾙｶｯﾀｰ",
    "拡大確認",
    "加工時間",
    "調整&NCプログラム出力",
    "NCﾌﾟﾛｸﾞﾗﾑ",
    "変更履歴",
    "切削速度・送り量の確認",
    "歯厚計算",
    "転位設計諸元計算",
    "ホブ歯形",
    "設定",
    "余分な加工長さ",
    "各ｽﾞﾚ量の計算",
    "計算結果（ホブ創成図）",
    "計算結果（ｼﾝｸﾞﾙｶｯﾀｰ歯面）",
    "計算結果（ｼﾝｸﾞﾙｶｯﾀｰ粗加工）",
    "サブプロ",
    "歯スジ加工プログラム (変更)",
    "歯スジ加工プログラム (最新)",
    "ユーティリティ",
    "歯形&ﾊﾞｲｱｽ修正",
    "計算結果（歯形描画）",
};
// The home sheet followed by the first thirteen names of kHideOrder, in the same order. The other
// eleven of that list are not brought back by show-all. The list is also compared with
// Book::visible(), so it has to follow the workbook's tab order as well as the order of the calls.
const std::vector<std::string> kShowAllOrder = {
    "ホブ創成図", "ｼﾝｸﾞﾙｶｯﾀｰ創成図",       "ｼﾝｸﾞﾙｶｯﾀｰ加工座標", "ｼﾝｸﾞﾙｶｯﾀｰ", "拡大確認",
    "加工時間",   "調整&NCプログラム出力", "NCﾌﾟﾛｸﾞﾗﾑ",         "変更履歴",  "切削速度・送り量の確認",
    "歯厚計算",   "転位設計諸元計算",      "ホブ歯形",          "設定",
};

// One stand-in workbook bound to the library for one case.
struct Book {
  explicit Book(std::shared_ptr<hostsim::Workbook> wb = hostsim::makeStandardWorkbook())
      : session([](const std::string& n) { return velFindEntry(n.c_str()); }, std::move(wb)) {
    session.bind();
  }
  ~Book() {
    EXPECT_TRUE(session.user().unexpected().empty());
    session.tearDown();
  }
  hostsim::Worksheet& sheet(const std::string& name) { return *session.sheet(name); }
  std::string active() { return session.application().active()->name(); }
  std::pair<int, int> activeCell() { return session.application().active()->activeCellPosition(); }
  std::string zoomedTo() { return session.application().window().zoomedTo(); }
  const Lines& log() { return session.log().lines(); }
  // Failure notices are answered OK; how many were shown.
  void answerFailureNotices() {
    session.user().answerWhenAsked(vel::testing::kFailureNotice, model::kAnswerOk);
  }
  int failureNotices() {
    return vel::testing::failureNoticesIn(session.user().messageBoxes());
  }
  Lines visible() {
    Lines out;
    for (const auto& s : session.workbook().sheets())
      if (s->visible() == model::kSheetVisible) out.push_back(s->name());
    return out;
  }
  // The user is on `name`, unprotected, with nothing logged yet.
  void startOn(const std::string& name) {
    sheet(name).setVisible(model::kSheetVisible);
    sheet(name).select();
    sheet(name).unprotect();
    session.log().clear();
  }
  void showEverySheet() {
    for (const auto& s : session.workbook().sheets()) s->setVisible(model::kSheetVisible);
  }
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  hostsim::Session session;
};

// The standard workbook without one sheet.
std::shared_ptr<hostsim::Workbook> workbookWithout(const std::string& missing) {
  // The copy takes over just the names and document types, in tab order. A misspelled name removes
  // nothing and gives the full set of sheets, so a case about a missing sheet would no longer test
  // that.
  auto full = hostsim::makeStandardWorkbook();
  auto wb = hostsim::Workbook::create(full->name(), full->path());
  for (const auto& s : full->sheets())
    if (s->name() != missing) wb->addSheet(s->name(), s->documentType());
  return wb;
}

// Sorts names into the workbook's tab order by walking the sheets outside and the names inside. A
// name without a sheet drops out silently, and a name given twice comes out twice.
Lines tabOrder(const std::vector<std::string>& names, hostsim::Workbook& wb) {
  Lines out;
  for (const auto& s : wb.sheets())
    for (const auto& n : names)
      if (s->name() == n) out.push_back(n);
  return out;
}

// One row describes a button's whole effect; the test turns it into the exact log expected. With
// hideFirst set, the target must be the home sheet or appear in shows, because the hide step has
// just hidden it otherwise.
struct MenuCase {
  const char* button;
  std::vector<std::string> shows;
  const char* target;  // null: the active sheet stays
  const char* view;    // null: no zoom
  const char* home;
  bool hideFirst;
  bool protectAtEnd;
};

// Every menu button, from the same start: the user on ユーティリティ (a sheet
// the hide step hides), every sheet unprotected.
TEST(NavigationMenu, EachButtonGoesToItsSheetInTheMenusOrderOfSteps) {
  const MenuCase cases[] = {
      {"CommandButton1", {}, kHob, "A1:T32", "A1", true, false},
      {"CommandButton2", {kDiagram}, kDiagram, "A1:U35", "A1", true, false},
      {"CommandButton3", {kNcOutput}, kNcOutput, "A1:P33", "A1", true, false},
      {"CommandButton4", {kDiagram, kCoordinates}, kCoordinates, "A1:AC52", "A1", true, false},
      {"CommandButton5",
       {model::sheet::kMachiningTime.name},
       model::sheet::kMachiningTime.name,
       "A1:R18",
       "A1",
       true,
       false},
      {"CommandButton6", kShowAllOrder, nullptr, nullptr, "A1", false, false},
      {"CommandButton7",
       {model::sheet::kToolList.name},
       model::sheet::kToolList.name,
       "A1:M42",
       "A1",
       true,
       false},
      {"CommandButton8",
       {model::sheet::kChangeHistory.name},
       model::sheet::kChangeHistory.name,
       "A1:M42",
       "A1",
       true,
       false},
      {"CommandButton9",
       {model::sheet::kCuttingSpeedCheck.name},
       model::sheet::kCuttingSpeedCheck.name,
       "A1:M42",
       "A1",
       true,
       false},
      {"CommandButton10",
       {model::sheet::kSettings.name},
       model::sheet::kSettings.name,
       "A1:M42",
       "A1",
       true,
       false},
      {"CommandButton11", {kThickness}, kThickness, "A1:L28", "C12", false, true},
      {"CommandButton12", {kShiftDesign}, kShiftDesign, "A1:L28", "C12", false, true},
      {"CommandButton13",
       {model::sheet::kHobProfile.name},
       model::sheet::kHobProfile.name,
       "A1:U29",
       "D5",
       false,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Book book;
    for (const auto& s : book.session.workbook().sheets()) s->unprotect();
    const Lines visibleBefore = book.visible();
    book.session.call("openNavigationMenu");
    auto menu = book.session.form(5);
    ASSERT_NE(menu, nullptr);
    book.startOn(kUtility);
    menu->get(c.button).click();

    const std::string at = c.target ? c.target : kUtility;
    Lines expected = {std::string("NavigationMenu.") + c.button + ".Click",
                      std::string(kUtility) + ".Protect"};
    if (c.hideFirst) {
      expected.push_back(std::string(kHob) + ".Visible=-1");
      for (const auto& n : kHideOrder) expected.push_back(n + ".Visible=0");
    }
    for (const auto& n : c.shows) expected.push_back(n + ".Visible=-1");
    if (c.target) expected.push_back(at + ".Select");
    if (c.view) {
      expected.push_back(at + "!" + c.view + ".Select");
      expected.push_back("ActiveWindow.Zoom=True(" + at + "!" + c.view + ")");
    }
    expected.push_back(at + "!" + c.home + ".Select");
    if (c.protectAtEnd) expected.push_back(at + ".Protect");
    EXPECT_EQ(book.log(), expected);

    EXPECT_EQ(book.active(), at);
    const auto home = book.sheet(at).rangeAt(c.home);
    EXPECT_EQ(book.activeCell(), std::make_pair(home->row(), home->column()));
    EXPECT_EQ(book.zoomedTo(), c.view ? at + "!" + c.view : "");
    EXPECT_EQ(book.sheet(at).isProtected(), c.protectAtEnd || at == kUtility);
    if (c.hideFirst) {
      // Only the home sheet, the shown ones and the database sheet stay.
      Lines stay = c.shows;
      stay.push_back(kHob);
      stay.push_back(kDb);
      EXPECT_EQ(book.visible(), tabOrder(stay, book.session.workbook()));
    } else {
      EXPECT_EQ(book.visible(), visibleBefore);  // the target was visible already
    }
  }
}

TEST(NavigationMenu, ShowAllLeavesTheActiveSheetTheZoomTheHelperSheetsAndTheDatabaseSheetAlone) {
  Book book;
  book.session.call("hideAllButHobGenerationSheet");
  book.sheet(kDb).setVisible(model::kSheetHidden);
  book.startOn(model::sheet::kSettings.name);
  book.session.application().activeWindow()->zoomToSelection();
  const std::string zoom = book.zoomedTo();
  book.sheet(model::sheet::kSettings.name).protect();  // protecting an already protected sheet is no failure
  book.session.log().clear();

  book.session.call("showAllSheets", {Value()});
  EXPECT_EQ(book.active(), model::sheet::kSettings.name);
  EXPECT_EQ(book.zoomedTo(), zoom);
  EXPECT_EQ(book.visible(), kShowAllOrder);
  EXPECT_EQ(book.log().back(), "設定!A1.Select");
}

// The database sheet is protected with the options of its list (filtering,
// sorting, column and row formats); a click while it is active protects it
// again with those, and a sheet protected at the end keeps its own too.
TEST(NavigationMenu, AClickProtectsTheSheetsAgainWithTheOptionsTheyHad) {
  const model::ProtectOptions calculatorOptions{false, true, true, false};
  for (const char* button : {"CommandButton1", "CommandButton6", "CommandButton11"}) {
    SCOPED_TRACE(button);
    Book book;
    book.session.call("openNavigationMenu");
    auto& db = book.sheet(kDb);
    const model::ProtectOptions listOptions = db.protectOptions();
    ASSERT_TRUE(db.isProtected());
    ASSERT_TRUE(listOptions.allowSorting);
    book.sheet(kThickness).protect(calculatorOptions);
    db.select();
    book.session.form(5)->get(button).click();
    EXPECT_TRUE(db.isProtected());
    EXPECT_EQ(db.protectOptions(), listOptions);
    EXPECT_EQ(book.sheet(kThickness).protectOptions(), calculatorOptions);
    EXPECT_TRUE(book.sheet(kThickness).isProtected());
  }
}

TEST(NavigationMenu, HideAllHidesItsListInOrderAlsoTheActiveSheetAndNothingElse) {
  Book book;
  book.showEverySheet();
  book.startOn(kThickness);
  book.session.call("hideAllButHobGenerationSheet");
  Lines expected = {std::string(kHob) + ".Visible=-1"};
  for (const auto& n : kHideOrder) expected.push_back(n + ".Visible=0");
  EXPECT_EQ(book.log(), expected);
  // Every sheet was visible at the start, so these two remaining names also prove that kHideOrder
  // covers all the others.
  EXPECT_EQ(book.visible(), (Lines{kHob, kDb}));
  // Hiding the active sheet makes the host activate another one. Which one is left open here; it
  // just cannot be the hidden sheet.
  EXPECT_NE(book.active(), kThickness);
  // Called directly, the command does not protect the sheet being left, unlike the menu buttons.
  EXPECT_FALSE(book.sheet(kThickness).isProtected());
}

TEST(NavigationMenu, RemembersTheMenuTheHostMadeUntilItCloses) {
  Book book;
  // The host makes the menu itself (its Initialize runs); opening it from a
  // button then shows that menu instead of making another.
  book.session.createUserObject(5);
  auto made = book.session.form(5);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->caption(), "VELメニュー");
  book.session.call("openNavigationMenu");
  EXPECT_EQ(book.session.forms().size(), 1u);
  EXPECT_TRUE(made->isShown());

  // A second menu while one is remembered does not take its place.
  book.session.createUserObject(5);
  // form(5) now gives the newer menu, which is why the first one is kept in made. Closing the
  // newer one must not make the library forget the first, so the next opening adds no form and the
  // count stays at 2.
  auto second = book.session.form(5);
  second->closeBox();
  book.session.call("openNavigationMenu");
  EXPECT_EQ(book.session.forms().size(), 2u);

  // Closing the remembered menu clears the memory, and the next opening makes a third form. The
  // count still includes closed forms, hence 3 and not 1.
  made->closeBox();
  book.session.call("openNavigationMenu");
  EXPECT_EQ(book.session.forms().size(), 3u);
  EXPECT_TRUE(book.session.form(5)->isShown());
}

struct SheetCommandCase {
  const char* entry;
  const char* from;
  Lines steps;  // the sheet, selection and zoom calls, in order
  const char* lands;
  Lines hidden;  // of the sheets involved
};

TEST(SheetCommands, CompanionSheetsOpenBesideTheirOriginAndCloseAgain) {
  // Where a command hides its origin, it does so after selecting the destination. In the other
  // order the host would pick the next active sheet itself.
  const SheetCommandCase cases[] = {
      {"returnToNcOutputSheet",
       kDeviation,
       {"各ｽﾞﾚ量の計算.Protect", "調整&NCプログラム出力.Visible=-1", "調整&NCプログラム出力.Select",
        "各ｽﾞﾚ量の計算.Visible=0"},
       kNcOutput,
       {kDeviation}},
      {"showDeviationSheet", kNcOutput, {"各ｽﾞﾚ量の計算.Visible=-1", "各ｽﾞﾚ量の計算.Select"}, kDeviation, {}},
      {"showEnlargedViewSheet",
       kDiagram,
       {"拡大確認.Visible=-1", "拡大確認.Select", "拡大確認!A1:U43.Select",
        "ActiveWindow.Zoom=True(拡大確認!A1:U43)", "拡大確認!A1.Select"},
       kEnlarged,
       {}},
      {"closeEnlargedViewSheet",
       kEnlarged,
       {"ｼﾝｸﾞﾙｶｯﾀｰ創成図.Visible=-1", "ｼﾝｸﾞﾙｶｯﾀｰ創成図.Select", "拡大確認.Visible=0"},
       kDiagram,
       {kEnlarged}},
      {"showMachiningCoordinatesSheet",
       kDiagram,
       {"ｼﾝｸﾞﾙｶｯﾀｰ加工座標.Visible=-1", "ｼﾝｸﾞﾙｶｯﾀｰ加工座標.Select", "ｼﾝｸﾞﾙｶｯﾀｰ加工座標!A1:AC52.Select",
        "ActiveWindow.Zoom=True(ｼﾝｸﾞﾙｶｯﾀｰ加工座標!A1:AC52)", "ｼﾝｸﾞﾙｶｯﾀｰ加工座標!A1.Select"},
       kCoordinates,
       {}},
      {"showShiftDesignSheet",
       kHob,
       {"転位設計諸元計算.Visible=-1", "転位設計諸元計算.Select", "転位設計諸元計算!A1.Select"},
       kShiftDesign,
       {}},
      {"closeShiftDesignSheet",
       kShiftDesign,
       {"転位設計諸元計算.Protect", "ホブ創成図.Select", "転位設計諸元計算.Visible=0",
        "ホブ創成図!A1.Select"},
       kHob,
       {kShiftDesign}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    Book book;
    // With everything visible beforehand, a sheet found hidden at the end was hidden by the
    // command.
    book.showEverySheet();
    book.startOn(c.from);
    book.session.call(c.entry);
    Lines steps;
    // Keeps the visibility, selection, zoom and protect lines and drops the rest, such as cell
    // writes, so steps lists the sheet handling alone.
    for (const auto& l : book.log())
      if (l.find(".Visible=") != std::string::npos || l.ends_with(".Select") ||
          l.starts_with("ActiveWindow.") || l.ends_with(".Protect"))
        steps.push_back(l);
    // The shift design sheet's way back first writes its credit footer,
    // while that sheet is still the active one.
    if (std::string(c.entry) == "closeShiftDesignSheet") {
      EXPECT_EQ(book.sheet(kShiftDesign).cell("D18"), Value::text(hob::kCreditLine));
      ASSERT_FALSE(steps.empty());
      // startOn's own Unprotect was cleared from the log, so the one found here belongs to the
      // footer write. The first kept step is the Protect that follows it.
      EXPECT_GT(book.session.log().indexOf(steps.front()),
                book.session.log().indexOf("転位設計諸元計算.Unprotect"));
      EXPECT_TRUE(book.sheet(kShiftDesign).isProtected());
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(book.active(), c.lands);
    for (const auto& h : c.hidden) EXPECT_EQ(book.sheet(h).visible(), model::kSheetHidden) << h;
  }
}

TEST(SheetCommands, ToothThicknessSheetTakesOverTheKindOfTheJob) {
  for (const char* kind : {"OBD", ""}) {
    SCOPED_TRACE(kind);
    Book book;
    book.sheet(kHob).put("C9", Value::text(kind));
    // A different kind is already in the cell, so the blank case proves that an empty kind
    // overwrites the old one instead of being skipped.
    book.sheet(kThickness).put("F20", Value::text("ﾏﾀｷﾞ歯厚"));
    book.sheet(kThickness).setVisible(model::kSheetHidden);
    book.startOn(kHob);
    book.session.call("openToothThicknessSheetWithKind");
    // The write of F20 runs the calculator's change handler inside it,
    // between its events off and on; the command's own steps are the rest.
    const std::string write = std::string("歯厚計算!F20.Value=\"") + kind + "\"";
    Lines own;
    bool inHandler = false;
    // The order of the three tests drops both boundary lines: events off sets the flag before the
    // push, and events on clears it after the push. For write, off, handler lines, on, A1.Select,
    // just the write and the selection are kept.
    for (const auto& l : book.log()) {
      if (l == "Application.EnableEvents=False") inHandler = true;
      if (!inHandler) own.push_back(l);
      if (l == "Application.EnableEvents=True") inHandler = false;
    }
    EXPECT_EQ(own, (Lines{"歯厚計算.Visible=-1", "歯厚計算.Select", write, "歯厚計算!A1.Select"}));
    EXPECT_EQ(book.session.log().indexOf("Application.EnableEvents=False"),
              book.session.log().indexOf(write) + 1);
    // Writing an empty text leaves the cell empty, so the expected value is Value() and not a text
    // of length zero.
    EXPECT_EQ(book.sheet(kThickness).cell("F20"), *kind ? Value::text(kind) : Value());
    EXPECT_EQ(book.active(), kThickness);
  }
}

TEST(SheetCommands, StandardProfileDialogOpensWithTheGearOfTheActiveSheetOrNotAtAll) {
  struct Case {
    Value module;
    bool opens;
  } cases[] = {{Value::number(2.5), true}, {Value::text("2.5"), true}, {Value::text("abc"), false}};
  for (const auto& c : cases) {
    Book book;
    book.sheet(kHob).put("C6", c.module);
    book.sheet(kHob).put("C7", Value::number(20));
    book.startOn(kHob);
    book.answerFailureNotices();
    std::string shownModule, shownAngle;
    if (c.opens)
      book.session.user().inDialog(3, [&](hostsim::ScriptedForm& f) {
        shownModule = f.get("Label_mn").caption();
        shownAngle = f.get("Label_alpha").caption();
        f.closeBox();
      });
    book.session.call("openStandardProfileDialog");
    EXPECT_EQ(book.session.forms().size(), c.opens ? 1u : 0u);
    if (c.opens) {
      EXPECT_EQ(shownModule, "2.5");
      EXPECT_EQ(shownAngle, "20");
    }
    // A module that is no number fails the command, which says so.
    EXPECT_EQ(book.session.user().messageBoxes().size(), c.opens ? 0u : 1u);
    EXPECT_EQ(book.failureNotices(), c.opens ? 0 : 1);
  }
}

// The two buttons that only call a command of the hob and single-cutter
// code: the same host calls as that command's own entry.
TEST(SheetCommands, RedrawAndResetButtonsRunTheirCommands) {
  const std::pair<const char*, const char*> cases[] = {
      {"redrawReferenceCircles", "refreshReferenceCircles"},
      {"resetSingleCutterResults", "clearAllSingleCutterResults"}};
  for (const auto& [button, command] : cases) {
    SCOPED_TRACE(button);
    Lines runs[2];
    for (int k = 0; k < 2; ++k) {
      Book book;
      book.sheet(kHob).put("C5", 20.0);
      book.sheet(kHob).put("C6", 2.0);
      book.sheet(kHob).put("C7", 20.0);
      book.sheet(model::sheet::kToothChart.name).put("B7", 1.0);
      book.startOn(kHob);
      book.session.call(k == 0 ? button : command);
      runs[k] = book.log();
      EXPECT_TRUE(book.session.user().messageBoxes().empty());
    }
    EXPECT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
  }
}

// A sheet the workbook lacks, or a hidden sheet a command would select
// without showing it: the command stops before it changes any sheet, and
// says so.
TEST(SheetCommands, MissingOrHiddenSheetStopsTheCommandWithTheSheetsAsTheyWere) {
  struct Case {
    const char* what;
    const char* missing;  // null: the standard workbook
    const char* entry;
    const char* hidden;  // hidden before the command
    const char* from;
  } cases[] = {
      {"a sheet of the hide step", model::sheet::kSubprogram.name, "openNcOutputSheet", nullptr, kUtility},
      {"a sheet of the hide step, the operation itself", model::sheet::kLeadProgramLatest.name,
       "hideAllButHobGenerationSheet", nullptr, kUtility},
      {"the target", model::sheet::kMachiningTime.name, "openMachiningTimeSheet", nullptr, kUtility},
      {"a sheet shown by show-all", model::sheet::kChangeHistory.name, "showAllSheets", nullptr, kUtility},
      {"the companion hidden on the way back", kDeviation, "returnToNcOutputSheet", nullptr, kUtility},
      {"the home sheet, hidden", nullptr, "closeShiftDesignSheet", kHob, kShiftDesign},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Book book(c.missing ? workbookWithout(c.missing) : hostsim::makeStandardWorkbook());
    if (c.hidden) book.sheet(c.hidden).setVisible(model::kSheetHidden);
    book.startOn(c.from);
    const Lines visible = book.visible();
    book.answerFailureNotices();
    std::vector<Value> menuArg = {Value()};
    book.session.call(c.entry, menuArg);
    ASSERT_EQ(book.log().size(), 1u);
    EXPECT_EQ(book.log()[0].rfind("MsgBox(", 0), 0u);
    EXPECT_EQ(book.visible(), visible);
    EXPECT_EQ(book.active(), c.from);
    ASSERT_EQ(book.session.user().messageBoxes().size(), 1u);
    EXPECT_EQ(book.failureNotices(), 1);
  }
}

// On the host every look-up is a new object: a command that shows its
// target itself reaches it when it was hidden (every second menu click),
// the sheets compared by identity, and the tooth thickness sheet takes the
// kind over into its own cell.
TEST(SheetCommands, AHiddenTargetIsReachedWhenEveryLookUpIsANewObject) {
  struct Case {
    const char* entry;
    const char* from;
    const char* target;
  } cases[] = {
      {"openHobGenerationSheet", kUtility, kHob},
      {"openSingleCutterDiagramSheet", kUtility, kDiagram},
      {"openNcOutputSheet", kUtility, kNcOutput},
      {"openMachiningCoordinatesSheet", kUtility, kCoordinates},
      {"openMachiningTimeSheet", kUtility, model::sheet::kMachiningTime.name},
      {"openToolListSheet", kUtility, model::sheet::kToolList.name},
      {"openChangeHistorySheet", kUtility, model::sheet::kChangeHistory.name},
      {"openCuttingConditionsSheet", kUtility, model::sheet::kCuttingSpeedCheck.name},
      {"openSettingsSheet", kUtility, model::sheet::kSettings.name},
      {"openToothThicknessSheet", kUtility, kThickness},
      {"openShiftDesignSheet", kUtility, kShiftDesign},
      {"openHobProfileSheet", kUtility, model::sheet::kHobProfile.name},
      {"returnToNcOutputSheet", kDeviation, kNcOutput},
      {"showDeviationSheet", kNcOutput, kDeviation},
      {"showEnlargedViewSheet", kDiagram, kEnlarged},
      {"closeEnlargedViewSheet", kEnlarged, kDiagram},
      {"showMachiningCoordinatesSheet", kDiagram, kCoordinates},
      {"showShiftDesignSheet", kHob, kShiftDesign},
      {"openToothThicknessSheetWithKind", kHob, kThickness},
  };
  const hostsim::NewObjectsScope newObjects;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    Book book;
    book.answerFailureNotices();
    book.sheet(kHob).put("C9", Value::text("OBD"));
    book.startOn(c.from);
    book.sheet(c.target).setVisible(model::kSheetHidden);
    // The menu's buttons (the first twelve) get the menu, the sheets' buttons nothing.
    std::vector<Value> args;
    if (&c - cases < 12) args.push_back(Value());
    book.session.call(c.entry, args);
    EXPECT_EQ(book.failureNotices(), 0);
    EXPECT_EQ(book.active(), c.target);
    EXPECT_EQ(book.sheet(c.target).visible(), model::kSheetVisible);
  }
  Book book;
  book.sheet(kHob).put("C9", Value::text("OBD"));
  book.startOn(kHob);
  book.session.call("openToothThicknessSheetWithKind");
  EXPECT_EQ(book.sheet(kThickness).cell("F20"), Value::text("OBD"));
}

}  // namespace
}  // namespace vel::workbook
