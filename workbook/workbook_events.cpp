#include "workbook/workbook_events.h"

#include "host/runtime/failure.h"
#include "host/runtime/run.h"
#include "records/record_list.h"
#include "records/save_job.h"
#include "singlecutter/run_commands.h"

namespace vel::workbook {

namespace {

constexpr const char* kSaveQuestion = "データベースにも現在のデータを保存しますか？";
constexpr const char* kConfirmTitle = "確認";

}  // namespace

void onWorkbookOpen() {
  // Through the sheet's document object: the sheet may be renamed.
  records::databaseSheet()->select();
  records::refreshRecordList();
}

void onWorkbookBeforeClose(bool& cancel) {
  const int answer = msgBox(kSaveQuestion, model::kMsgYesNoCancelQuestion, std::string(kConfirmTitle));
  if (answer == model::kAnswerYes) {
    bool ok = true;
    try {
      records::saveToDatabase(ok);
    } catch (const Failure& e) {
      // A failure before the save's own transaction (collecting the job,
      // opening the file) would otherwise let the workbook close with the
      // job unsaved and no word said: keep it open and say why.
      cancel = true;
      debugPrint(e.what());
      msgBox(e.what());
    }
    if (!ok) cancel = true;
  } else if (answer != model::kAnswerNo) {
    cancel = true;  // Cancel, or the box closed with Escape
  }
}

bool beforeCloseCancels() {
  bool cancel = false;
  try {
    onWorkbookBeforeClose(cancel);
  } catch (const Failure&) {
    // Cancel was passed by reference: what was set before the failure holds.
    if (cancel) return true;
    throw;
  }
  return cancel;
}

void enableEvents() { application().setEnableEvents(true); }

bool isIntersecting(model::Range& a, model::Range& b) { return singlecutter::isIntersecting(a, b); }

}  // namespace vel::workbook
