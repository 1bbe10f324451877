// The scripted user: what the person in front of the host answers.
//
// Tests queue the answers before a run: message-box buttons, the file the
// open-file picker returns, the folder the folder browser returns, and what
// the user does in a modal dialog. Every message box is recorded. Anything
// the host has to ask for that no script answers is "unexpected": it is
// recorded in unexpected() (tests assert that list is empty) and answered
// the harmless way (OK, cancel, close) so the run goes on; each entry of
// that list is one line saying what was asked.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/model/model.h"
#include "hostsim/call_count.h"

namespace vel::hostsim {

class CallLog;
class ScriptedForm;

struct MessageBoxRecord {
  std::string prompt;
  int buttons = 0;
  std::optional<std::string> title;  // absent: the host's default title
  int answer = 0;
  bool scripted = false;  // false: no answer was queued
};

class ScriptedUser {
 public:
  // Message boxes take the queued answers in order (kAnswerYes, ...).
  ScriptedUser& answer(int button) {
    answers_.push_back(button);
    return *this;
  }
  // Every later message box whose prompt contains `promptPart` takes this
  // answer instead of a queued one, however often it shows: for a box that
  // some runs of the same script show and others do not (a first run on an
  // empty records database, a second one over files written before). The
  // first such answer given whose text a prompt contains is taken.
  ScriptedUser& answerWhenAsked(std::string promptPart, int button) {
    standingAnswers_.emplace_back(std::move(promptPart), button);
    return *this;
  }
  // Open-file picker: the next Show returns this path, or is cancelled.
  ScriptedUser& chooseFile(std::string path) {
    files_.push_back(std::move(path));
    return *this;
  }
  ScriptedUser& cancelFileDialog() {
    files_.push_back(std::nullopt);
    return *this;
  }
  // Folder browser: the next BrowseForFolder returns this folder, or Nothing.
  ScriptedUser& chooseFolder(std::string path) {
    folders_.push_back(std::move(path));
    return *this;
  }
  ScriptedUser& cancelFolderBrowser() {
    folders_.push_back(std::nullopt);
    return *this;
  }
  // What the user does in the next modal Show of a dialog of that object
  // type (clicks, typing, closing). The dialog must be closed (hidden or
  // unloaded) when the script returns, else that is unexpected.
  ScriptedUser& inDialog(int objectType, std::function<void(ScriptedForm&)> script) {
    dialogs_[objectType].push_back(std::move(script));
    return *this;
  }

  // Every message box shown, in order.
  const std::vector<MessageBoxRecord>& messageBoxes() const { return boxes_; }
  const std::vector<MessageBoxRecord>& shown() const { return boxes_; }
  const std::vector<std::string>& unexpected() const { return unexpected_; }
  std::size_t pendingAnswers() const { return answers_.size(); }
  void clearRecords() {
    boxes_.clear();
    unexpected_.clear();
  }
  void noteUnexpected(std::string what) { unexpected_.push_back(std::move(what)); }

  // Host side.
  int messageBox(const std::string& prompt, int buttons, const std::optional<std::string>& title);
  std::optional<std::string> nextFile();    // nullopt: cancelled
  std::optional<std::string> nextFolder();  // nullopt: cancelled
  std::function<void(ScriptedForm&)> nextDialogScript(int objectType);

 private:
  std::deque<int> answers_;
  std::vector<std::pair<std::string, int>> standingAnswers_;  // prompt part, button
  std::deque<std::optional<std::string>> files_;
  std::deque<std::optional<std::string>> folders_;
  std::map<int, std::deque<std::function<void(ScriptedForm&)>>> dialogs_;
  std::vector<MessageBoxRecord> boxes_;
  std::vector<std::string> unexpected_;
};

// Application.FileDialog(type): the picker answers from the scripted user.
class FileDialog : public model::FileDialog {
 public:
  FileDialog(int type, ScriptedUser& user, CallLog& log) : type_(type), user_(user), log_(log) {}
  void setInitialFileName(const std::string& path) override {
    VEL_HOST_CALL("FileDialog.InitialFileName put");
    initialFileName_ = path;
  }
  void setTitle(const std::string& title) override {
    VEL_HOST_CALL("FileDialog.Title put");
    title_ = title;
  }
  int show() override;
  int selectedCount() override {
    VEL_HOST_CALL("FileDialog.SelectedItems.Count");
    return chosen_ ? 1 : 0;
  }
  std::string selectedItem(int index) override;

  const std::string& initialFileName() const { return initialFileName_; }
  const std::string& title() const { return title_; }

 private:
  int type_;
  ScriptedUser& user_;
  CallLog& log_;
  std::string initialFileName_, title_;
  std::optional<std::string> chosen_;
};

class Folder : public model::Folder {
 public:
  explicit Folder(std::string path) : path_(std::move(path)) {}
  std::string selfPath() override {
    VEL_HOST_CALL("Folder.Self.Path");
    return path_;
  }

 private:
  std::string path_;
};

// The "Shell.Application" automation object: its folder browser.
class ShellApplication : public model::ShellApplication {
 public:
  ShellApplication(ScriptedUser& user, CallLog& log) : user_(user), log_(log) {}
  std::shared_ptr<model::Folder> browseForFolder(int hwnd, const std::string& title, int options,
                                                 const std::string& rootFolder) override;

 private:
  ScriptedUser& user_;
  CallLog& log_;
};

}  // namespace vel::hostsim
