#include "hostsim/event_wiring.h"

#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "hostsim/session.h"

namespace vel::hostsim {

namespace {

// The sheets whose code has a change event procedure.
constexpr SheetHandler kChangeHandlers[] = {
    {model::sheet::kSingleCutterDiagram.name, "onSingleCutterDiagramSheetChange"},
    {model::sheet::kHobGeneration.name, "onHobGenerationSheetChange"},
    {model::sheet::kNcOutput.name, "onNcOutputSheetChange"},
    {model::sheet::kToothThickness.name, "onToothThicknessSheetChange"},
};

struct MacroEntry {
  const char* macro;
  const char* entry;
};

// Macros whose entry has another name: the copies of the recovery macro in
// the sheets' own code, and the workbook's redraw of the reference circles,
// which runs the hob generation's redraw when the library has no entry of
// its own for it.
constexpr MacroEntry kMacroEntries[] = {
    {"調整&NCプログラム出力.enableEvents", "ncOutputSheet_enableEvents"},
    {"歯厚計算.enableEvents", "toothThicknessSheet_enableEvents"},
    {"ｼﾝｸﾞﾙｶｯﾀｰ創成図.enableEvents", "singleCutterDiagram_enableEvents"},
    {"ｼﾝｸﾞﾙｶｯﾀｰ創成図.enableEvents2", "singleCutterDiagram_enableEvents2"},
    {"redrawReferenceCircles", "refreshReferenceCircles"},
};

// Embedded buttons of the sheets and the macro each one's click runs: the
// over-ball button of ホブ創成図 switches the over-ball curves of the chart.
constexpr SheetButton kButtons[] = {
    {model::sheet::kHobGeneration.name, "CommandButton_obdOnOff", "toggleHobResultColumnsAB"},
};

}  // namespace

std::span<const SheetHandler> changeHandlers() { return kChangeHandlers; }

std::span<const SheetButton> sheetButtons() { return kButtons; }

void wireWorkbookEvents(Session& session) {
  for (const auto& h : kChangeHandlers)
    if (session.hasEntry(h.entry)) session.setChangeHandler(h.sheet, h.entry);
  for (const auto& b : kButtons) {
    // A workbook without the sheet or its button has nothing to wire.
    auto sheet = session.workbook().findSheet(b.sheet);
    if (!sheet || !sheet->hasControl(b.button)) continue;
    const std::string macro = b.macro;
    sheet->control(b.button).onClick = [&session, macro](ScriptedControl&) {
      if (auto entry = macroEntry(session, macro)) session.call(*entry);
    };
  }
}

void unwireWorkbookEvents(Session& session) {
  for (const auto& h : kChangeHandlers)
    if (auto sheet = session.workbook().findSheet(h.sheet)) sheet->setChangeHandler(nullptr);
  for (const auto& b : kButtons)
    if (auto sheet = session.workbook().findSheet(b.sheet); sheet && sheet->hasControl(b.button))
      sheet->control(b.button).onClick = nullptr;
}

bool raiseWorkbookOpen(Session& session) {
  if (!session.application().enableEvents() || !session.hasEntry(kOpenEntry)) return false;
  session.call(kOpenEntry);
  return true;
}

bool raiseBeforeClose(Session& session, bool cancel) {
  if (!session.application().enableEvents() || !session.hasEntry(kBeforeCloseEntry)) return cancel;
  std::vector<Value> args = {Value::boolean(cancel)};
  session.call(kBeforeCloseEntry, args);
  return !args[0].isEmpty() && toDouble(args[0]) != 0;
}

std::optional<std::string> macroEntry(Session& session, const std::string& macro) {
  return macroEntry([&session](const std::string& entry) { return session.hasEntry(entry); }, macro);
}

std::optional<std::string> macroEntry(const std::function<bool(const std::string&)>& hasEntry,
                                      const std::string& macro) {
  if (hasEntry(macro)) return macro;
  for (const auto& m : kMacroEntries)
    if (macro == m.macro && hasEntry(m.entry)) return std::string(m.entry);
  return std::nullopt;
}

std::optional<std::string> buttonEntry(Session& session, const std::string& sheet,
                                       const std::string& button) {
  for (const auto& b : kButtons)
    if (sheet == b.sheet && button == b.button) return macroEntry(session, b.macro);
  return std::nullopt;
}

void runMacro(Session& session, const std::string& macro) {
  auto entry = macroEntry(session, macro);
  if (!entry) fail(ErrorNumber::HostCall, "the workbook has no macro " + macro);
  session.call(*entry);
}

}  // namespace vel::hostsim
