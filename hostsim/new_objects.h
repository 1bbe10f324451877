// A new object at every look-up, as the real host hands them out.
//
// Through Automation every look-up (Sheets, Worksheets, ActiveSheet,
// Range.Worksheet, OLEObjects, Controls, a dialog handed to an event or
// made by createUserObject, an event's Target) is a new object of the same
// host object; only its identity (model::Object::identity) tells that two
// are one. The stand-in hands out its own objects, so a comparison by
// pointer passes here and fails on the host. In this mode it hands out a
// new forwarding object at every look-up instead, whose identity is that of
// the stand-in object, so the library meets what the host gives it.
//
// The mode is on when the environment variable VELCALC_NEW_OBJECTS is 1
// (ctest runs every native suite once more so), or while a NewObjectsScope
// of a test lives.
#pragma once

#include <memory>

#include "host/model/model.h"

namespace vel::hostsim {

class Workbook;
class Worksheet;
class Range;
class ScriptedControl;
class ScriptedForm;
class ChartObject;
class ListObject;

bool newObjectsAtEachLookUp();

// Turns the mode on (or off) while it lives.
class NewObjectsScope {
 public:
  explicit NewObjectsScope(bool on = true);
  ~NewObjectsScope();
  NewObjectsScope(const NewObjectsScope&) = delete;
  NewObjectsScope& operator=(const NewObjectsScope&) = delete;

 private:
  int previous_;
};

// The object as a look-up hands it out: itself, or in the mode a new
// forwarding object of it. Null stays null.
std::shared_ptr<model::Workbook> lookedUp(const std::shared_ptr<Workbook>& o);
std::shared_ptr<model::Worksheet> lookedUp(const std::shared_ptr<Worksheet>& o);
std::shared_ptr<model::Control> lookedUp(const std::shared_ptr<ScriptedControl>& o);
std::shared_ptr<model::UserForm> lookedUp(const std::shared_ptr<ScriptedForm>& o);
std::shared_ptr<model::ChartObject> lookedUp(const std::shared_ptr<ChartObject>& o);
std::shared_ptr<model::ListObject> lookedUp(const std::shared_ptr<ListObject>& o);
// An event's Target: in the mode a new range of the same cells, not the
// object the write was made through.
std::shared_ptr<model::Range> lookedUp(const std::shared_ptr<Range>& o);

// An object handed to the library as a value (a document object, an event's
// dialog or Target): in the mode, as a late-bound host hands one in, an
// object of no known kind whose every view (model::tryAs) is a new object.
std::shared_ptr<model::Object> asArgument(const std::shared_ptr<model::Object>& o);

// The stand-in object behind a forwarding object; any other object as it is.
std::shared_ptr<model::Object> standInObject(const std::shared_ptr<model::Object>& o);

}  // namespace vel::hostsim
