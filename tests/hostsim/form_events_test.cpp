// The stand-in's form makers wire the forms' event table, no more and no
// less: each row's event, raised on a made form, calls the row's entry with
// the form (and for QueryClose its Cancel and CloseMode), and closing a form
// runs its QueryClose once, then its Terminate.
#include "hostsim/form_events.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "hostsim/hostsim.h"
#include "include/velcalc.h"

namespace vel::hostsim {
namespace {

struct Call {
  std::string entry;
  int32_t argCount;
  bool operator==(const Call&) const = default;
};
void PrintTo(const Call& c, std::ostream* os) { *os << c.entry << "/" << c.argCount; }

// Entries that note their calls: the resolver gives every name it is asked
// for an entry of its own, so the session's cache of entries keeps them apart.
std::vector<std::string> resolvedNames;
std::vector<Call> calls;

template <std::size_t I>
void VEL_CALL recordingEntry(VelArg*, VelArg*, int32_t argCount) {
  calls.push_back({resolvedNames[I], argCount});
}
template <std::size_t... I>
constexpr std::array<VelEntry, sizeof...(I)> recordingEntries(std::index_sequence<I...>) {
  return {&recordingEntry<I>...};
}
constexpr auto kRecordingEntries = recordingEntries(std::make_index_sequence<256>());

VelEntry recordingResolver(const std::string& name) {
  if (resolvedNames.size() == kRecordingEntries.size()) return nullptr;
  resolvedNames.push_back(name);
  return kRecordingEntries[resolvedNames.size() - 1];
}

// The user raises a control's event: clicks a button or a label, changes a
// box's value or a check box's.
void raise(ScriptedControl& control, FormEvent event) {
  if (event == FormEvent::Click || control.kind() == ControlKind::CheckBox)
    control.click();
  else
    control.userSets(Value::text("12"));
}

TEST(FormEvents, EveryRowsEventCallsItsEntryOnTheMadeForm) {
  Session session(recordingResolver);
  const auto forms = dialogFormNames();
  for (int type = 0; type < static_cast<int>(forms.size()); ++type) {
    SCOPED_TRACE(forms[type]);
    std::vector<Call> closing;  // QueryClose, then Terminate
    for (FormEvent e : {FormEvent::QueryClose, FormEvent::Terminate})
      for (const auto& row : formEvents())
        if (forms[type] == std::string(row.form) && row.event == e)
          closing.push_back({row.entry, e == FormEvent::QueryClose ? 3 : 1});

    // Closed by its close box, then a second one unloaded from code.
    for (bool closeBox : {true, false}) {
      calls.clear();
      auto form = session.makeUserObject(type);
      ASSERT_NE(form, nullptr);
      std::vector<Call> initialize;
      for (const auto& row : formEvents())
        if (form->name() == row.form && row.event == FormEvent::Initialize)
          initialize.push_back({row.entry, 1});
      EXPECT_EQ(calls, initialize);
      for (const auto& row : formEvents()) {
        if (form->name() != row.form || !*row.control) continue;
        calls.clear();
        raise(form->get(row.control), row.event);
        EXPECT_EQ(calls, (std::vector<Call>{{row.entry, 1}})) << eventProcedureName(row);
      }
      calls.clear();
      if (closeBox)
        form->closeBox();
      else
        form->unload();
      EXPECT_TRUE(form->isUnloaded());
      EXPECT_EQ(calls, closing) << (closeBox ? "close box" : "unload");
    }
  }
  EXPECT_TRUE(session.user().unexpected().empty());
}

TEST(FormEvents, EveryRowNamesAFormOfTheWorkbookAndAnEventOfItsKind) {
  for (const auto& row : formEvents()) {
    SCOPED_TRACE(eventProcedureName(row));
    EXPECT_TRUE(dialogObjectType(row.form).has_value()) << row.form;
    const bool ofTheForm = row.event == FormEvent::Initialize || row.event == FormEvent::QueryClose ||
                           row.event == FormEvent::Terminate;
    EXPECT_EQ(*row.control == '\0', ofTheForm);
  }
  // The event procedures' names as the host has them.
  EXPECT_EQ(eventProcedureName({"F", "", FormEvent::QueryClose, "e"}), "UserForm_QueryClose");
  EXPECT_EQ(eventProcedureName({"F", "CheckBox1", FormEvent::Change, "e"}), "CheckBox1_Change");
}

}  // namespace
}  // namespace vel::hostsim
