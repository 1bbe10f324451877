/*
 * Plays the user's part when the library shows a message box, a file dialog or a folder browser.
 * Answers are queued beforehand and taken in order, one for each showing, except for standing
 * message answers, which are matched by prompt text and never used up. A message box, file dialog
 * or folder browser that finds no answer is noted as unexpected and still gets a result, so the
 * caller can go on.
 */
#include "hostsim/scripted_user.h"

#include <algorithm>

#include "hostsim/call_log.h"

namespace vel::hostsim {

// Standing answers go first and leave the queue alone. With 7 queued and a standing 6 for
// "overwrite", a box asking about overwriting gets 6, and the 7 waits for the next box that no
// standing answer matches. With neither, the answer is OK.
int ScriptedUser::messageBox(const std::string& prompt, int buttons,
                             const std::optional<std::string>& title) {
  MessageBoxRecord r{prompt, buttons, title, model::kAnswerOk, false};
  const auto standing = std::find_if(standingAnswers_.begin(), standingAnswers_.end(), [&](const auto& s) {
    return prompt.find(s.first) != std::string::npos;
  });
  if (standing != standingAnswers_.end()) {
    r.answer = standing->second;
    r.scripted = true;
  } else if (!answers_.empty()) {
    r.answer = answers_.front();
    answers_.pop_front();
    r.scripted = true;
  }
  boxes_.push_back(r);
  if (!r.scripted) noteUnexpected("message box without a scripted answer: " + valueText(Value::text(prompt)));
  return r.answer;
}

std::optional<std::string> ScriptedUser::nextFile() {
  if (files_.empty()) {
    noteUnexpected("file dialog without a scripted answer");
    return std::nullopt;
  }
  auto f = files_.front();
  files_.pop_front();
  return f;
}

std::optional<std::string> ScriptedUser::nextFolder() {
  if (folders_.empty()) {
    noteUnexpected("folder browser without a scripted answer");
    return std::nullopt;
  }
  auto f = folders_.front();
  folders_.pop_front();
  return f;
}

// Hands out each script once. Unlike the file and folder queues, a missing script is not noted
// here; the caller gets an empty function and must test it before calling.
std::function<void(ScriptedForm&)> ScriptedUser::nextDialogScript(int objectType) {
  auto it = dialogs_.find(objectType);
  if (it == dialogs_.end() || it->second.empty()) return nullptr;
  auto s = std::move(it->second.front());
  it->second.pop_front();
  return s;
}

int FileDialog::show() {
  VEL_HOST_CALL("FileDialog.Show");
  chosen_ = user_.nextFile();
  // -1 means a file was picked and 0 that the dialog was cancelled, as in the Office file dialog.
  const int result = chosen_ ? -1 : 0;
  log_.add("FileDialog(" + std::to_string(type_) + ").Show=" + std::to_string(result));
  return result;
}

// Needs a show() that ended with a pick; there is one item, numbered 1.
std::string FileDialog::selectedItem(int index) {
  VEL_HOST_CALL("FileDialog.SelectedItems");
  if (!chosen_ || index != 1) fail(ErrorNumber::HostCall, "no selected item " + std::to_string(index));
  return *chosen_;
}

std::shared_ptr<model::Folder> ShellApplication::browseForFolder(int, const std::string& title, int options,
                                                                 const std::string& rootFolder) {
  VEL_HOST_CALL("Shell.BrowseForFolder");
  auto chosen = user_.nextFolder();
  // Logged before the test for a cancel, so a cancelled browser leaves a line too, ending in
  // "=Nothing".
  log_.add("Shell.BrowseForFolder(" + valueText(Value::text(title)) + "," + std::to_string(options) + "," +
           valueText(Value::text(rootFolder)) +
           ")=" + (chosen ? valueText(Value::text(*chosen)) : "Nothing"));
  if (!chosen) return nullptr;
  return std::make_shared<Folder>(*chosen);
}

}  // namespace vel::hostsim
