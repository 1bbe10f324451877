#include "hostsim/new_objects.h"

#include <cstdlib>
#include <cstring>

#include "hostsim/charts.h"
#include "hostsim/forms.h"
#include "hostsim/workbook.h"

namespace vel::hostsim {

namespace {

// -1: not read from the environment yet.
int mode = -1;

int modeNow() {
  if (mode < 0) {
    const char* v = std::getenv("VELCALC_NEW_OBJECTS");
    mode = v && std::strcmp(v, "1") == 0 ? 1 : 0;
  }
  return mode;
}

// What every forwarding object answers: the stand-in object's identity, and
// the object itself for the server, which serves the stand-in's own.
class Forwarding {
 public:
  virtual ~Forwarding() = default;
  virtual std::shared_ptr<model::Object> standIn() const = 0;
};

template <class Model, class StandIn>
class Forward : public Model, public Forwarding {
 public:
  explicit Forward(std::shared_ptr<StandIn> o) : o_(std::move(o)) {}
  const void* identity() const override { return o_->identity(); }
  std::shared_ptr<model::Object> viewAs(model::ObjectKind kind) override { return o_->viewAs(kind); }
  std::shared_ptr<model::Object> standIn() const override { return o_; }

 protected:
  std::shared_ptr<StandIn> o_;
};

class WorkbookFace : public Forward<model::Workbook, Workbook> {
 public:
  using Forward::Forward;
  std::shared_ptr<model::Application> application() override { return o_->application(); }
  std::string path() override { return o_->path(); }
  std::string name() override { return o_->name(); }
  std::shared_ptr<model::Worksheet> worksheet(const std::string& name) override {
    return o_->worksheet(name);
  }
  std::vector<std::shared_ptr<model::Worksheet>> worksheets() override { return o_->worksheets(); }
};

class WorksheetFace : public Forward<model::Worksheet, Worksheet> {
 public:
  using Forward::Forward;
  std::string name() override { return o_->name(); }
  std::shared_ptr<model::Range> range(const std::string& address) override { return o_->range(address); }
  std::shared_ptr<model::Range> range(const model::Range& first, const model::Range& last) override {
    return o_->range(first, last);
  }
  std::shared_ptr<model::Range> cells(int row, int column) override { return o_->cells(row, column); }
  std::shared_ptr<model::Range> columns(const std::string& letters) override { return o_->columns(letters); }
  std::shared_ptr<model::Range> rows(const std::string& numbers) override { return o_->rows(numbers); }
  int rowsCount() override { return o_->rowsCount(); }
  std::shared_ptr<model::Range> usedRange() override { return o_->usedRange(); }
  void doProtect(const model::ProtectOptions& options) override { o_->doProtect(options); }
  bool isProtected() override { return o_->isProtected(); }
  model::ProtectOptions protectOptions() override { return o_->protectOptions(); }
  int visible() override { return o_->visible(); }
  void setVisible(int visible) override { o_->setVisible(visible); }
  void select() override { o_->select(); }
  std::shared_ptr<model::ChartObject> chartObject(int index) override { return o_->chartObject(index); }
  std::shared_ptr<model::ChartObject> chartObject(const std::string& name) override {
    return o_->chartObject(name);
  }
  std::shared_ptr<model::ListObject> listObject(int index) override { return o_->listObject(index); }
  void addHyperlink(const model::Range& anchor, const std::string& address,
                    const std::string& textToDisplay) override {
    o_->addHyperlink(anchor, address, textToDisplay);
  }
  std::shared_ptr<model::Control> oleControl(const std::string& name) override {
    return o_->oleControl(name);
  }

 protected:
  void doUnprotect() override { o_->doUnprotect(); }
};

class ChartObjectFace : public Forward<model::ChartObject, ChartObject> {
 public:
  using Forward::Forward;
  std::string name() override { return o_->name(); }
  std::shared_ptr<model::Chart> chart() override { return o_->chart(); }
  void activate() override { o_->activate(); }
};

class ListObjectFace : public Forward<model::ListObject, ListObject> {
 public:
  using Forward::Forward;
  std::string name() override { return o_->name(); }
  std::shared_ptr<model::Range> dataBodyRange() override { return o_->dataBodyRange(); }
  std::shared_ptr<model::Range> headerRowRange() override { return o_->headerRowRange(); }
  void resizeRows(int rows) override { o_->resizeRows(rows); }
  void sort(const model::Range& keyColumn, bool descending) override { o_->sort(keyColumn, descending); }
};

}  // namespace

// The protected members of the dialogs and controls that their faces call.
class NewObjectAccess {
 public:
  static void setValue(ScriptedControl& c, const Value& v) { c.doSetValue(v); }
  static void setListIndex(ScriptedControl& c, int index) { c.doSetListIndex(index); }
  static void show(ScriptedForm& f, int style) { f.doShow(style); }
};

namespace {

class ControlFace : public Forward<model::Control, ScriptedControl> {
 public:
  using Forward::Forward;
  std::string name() override { return o_->name(); }
  Value value() override { return o_->value(); }
  int listIndex() override { return o_->listIndex(); }
  void addItem(const std::string& text) override { o_->addItem(text); }
  void clear() override { o_->clear(); }
  std::string caption() override { return o_->caption(); }
  void setCaption(const std::string& text) override { o_->setCaption(text); }
  bool visible() override { return o_->visible(); }
  void setVisible(bool on) override { o_->setVisible(on); }
  bool enabled() override { return o_->enabled(); }
  void setEnabled(bool on) override { o_->setEnabled(on); }
  void setBackColor(int32_t rgb) override { o_->setBackColor(rgb); }
  std::string groupName() override { return o_->groupName(); }
  void setGroupName(const std::string& name) override { o_->setGroupName(name); }

 protected:
  void doSetValue(const Value& v) override { NewObjectAccess::setValue(*o_, v); }
  void doSetListIndex(int index) override { NewObjectAccess::setListIndex(*o_, index); }
};

class UserFormFace : public Forward<model::UserForm, ScriptedForm> {
 public:
  using Forward::Forward;
  int objectType() override { return o_->objectType(); }
  void hide() override { o_->hide(); }
  bool visible() override { return o_->visible(); }
  std::shared_ptr<model::Control> control(const std::string& name) override { return o_->control(name); }
  std::string caption() override { return o_->caption(); }
  void setCaption(const std::string& text) override { o_->setCaption(text); }
  void setBackColor(int32_t rgb) override { o_->setBackColor(rgb); }
  int32_t backColor() override { return o_->backColor(); }

 protected:
  void doShow(int style) override { NewObjectAccess::show(*o_, style); }
};

template <class Face, class Model, class StandIn>
std::shared_ptr<Model> face(const std::shared_ptr<StandIn>& o) {
  if (!o || !newObjectsAtEachLookUp()) return o;
  return std::make_shared<Face>(o);
}

}  // namespace

bool newObjectsAtEachLookUp() { return modeNow() == 1; }

NewObjectsScope::NewObjectsScope(bool on) : previous_(modeNow()) { mode = on ? 1 : 0; }
NewObjectsScope::~NewObjectsScope() { mode = previous_; }

std::shared_ptr<model::Workbook> lookedUp(const std::shared_ptr<Workbook>& o) {
  return face<WorkbookFace, model::Workbook>(o);
}
std::shared_ptr<model::Worksheet> lookedUp(const std::shared_ptr<Worksheet>& o) {
  return face<WorksheetFace, model::Worksheet>(o);
}
std::shared_ptr<model::Control> lookedUp(const std::shared_ptr<ScriptedControl>& o) {
  return face<ControlFace, model::Control>(o);
}
std::shared_ptr<model::UserForm> lookedUp(const std::shared_ptr<ScriptedForm>& o) {
  return face<UserFormFace, model::UserForm>(o);
}
std::shared_ptr<model::ChartObject> lookedUp(const std::shared_ptr<ChartObject>& o) {
  return face<ChartObjectFace, model::ChartObject>(o);
}
std::shared_ptr<model::ListObject> lookedUp(const std::shared_ptr<ListObject>& o) {
  return face<ListObjectFace, model::ListObject>(o);
}

std::shared_ptr<model::Range> lookedUp(const std::shared_ptr<Range>& o) {
  if (!o || !newObjectsAtEachLookUp()) return o;
  return std::make_shared<Range>(o->sharedSheet(), o->areas());
}

namespace {

// The view of a stand-in object as its own kind: a new object of it.
std::shared_ptr<model::Object> newView(const std::shared_ptr<model::Object>& o) {
  if (auto x = std::dynamic_pointer_cast<Workbook>(o)) return lookedUp(x);
  if (auto x = std::dynamic_pointer_cast<Worksheet>(o)) return lookedUp(x);
  if (auto x = std::dynamic_pointer_cast<Range>(o)) return lookedUp(x);
  if (auto x = std::dynamic_pointer_cast<ScriptedForm>(o)) return lookedUp(x);
  if (auto x = std::dynamic_pointer_cast<ScriptedControl>(o)) return lookedUp(x);
  if (auto x = std::dynamic_pointer_cast<ChartObject>(o)) return lookedUp(x);
  if (auto x = std::dynamic_pointer_cast<ListObject>(o)) return lookedUp(x);
  return o;
}

class UntypedFace final : public model::Object, public Forwarding {
 public:
  explicit UntypedFace(std::shared_ptr<model::Object> o) : o_(std::move(o)) {}
  model::ObjectKind objectKind() const override { return model::ObjectKind::Other; }
  std::shared_ptr<model::Object> viewAs(model::ObjectKind kind) override {
    if (o_->objectKind() == kind) return newView(o_);
    return o_->viewAs(kind);
  }
  const void* identity() const override { return o_->identity(); }
  std::shared_ptr<model::Object> standIn() const override { return o_; }

 private:
  std::shared_ptr<model::Object> o_;
};

}  // namespace

std::shared_ptr<model::Object> asArgument(const std::shared_ptr<model::Object>& o) {
  if (!o || !newObjectsAtEachLookUp()) return o;
  return std::make_shared<UntypedFace>(standInObject(o));
}

std::shared_ptr<model::Object> standInObject(const std::shared_ptr<model::Object>& o) {
  if (const auto* f = dynamic_cast<const Forwarding*>(o.get())) return f->standIn();
  return o;
}

}  // namespace vel::hostsim
