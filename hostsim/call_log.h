// The stand-in host's record of what the library did to it.
//
// One short text line per host call that changes something the user could
// see or that decides an order the tests check. Reads are not logged.
//
// Line formats ("<addr>" is an A1 address without "$", several areas joined
// by ","; "<v>" is a short value text, see valueText):
//   <sheet>!<addr>.Value=<v>                 a value write
//   <sheet>!<addr>.ClearContents | .ClearFormats | .Merge | .Select
//   <sheet>!<addr>.ColumnWidth=<n> | .RowHeight=<n> | .Locked=True|False
//   <sheet>!<addr>.HorizontalAlignment=<n> | .NumberFormat=<v> | .NumberFormatLocal=<v>
//   <sheet>!<addr>.Interior.Color=<n> | .Font.Color=<n> | .Borders(<i>).LineStyle=<n> | .ShrinkToFit=<b>
//   <sheet>!<addr>.Validation.Delete | .Validation.Add(<type>,<alert>,<op>,<v>) | .Validation.<Prop>=<v>
//   <sheet>!<addr>.Hyperlinks.Add(<v>,<v>)
//   <sheet>.Protect | <sheet>.Protect(AllowFiltering,AllowFormattingColumns,...) | <sheet>.Unprotect
//   <sheet>.Visible=-1|0 | <sheet>.Select
//   <sheet>.<control>.Visible=True|False (and .Value, .Caption, ...)
//   <sheet>!<chart>.Activate | <sheet>!<chart>.Axes(<1|2>).MinimumScale=<n> (MaximumScale, MajorUnit)
//   <sheet>!<chart>.Series(<i>).Select | <sheet>!<chart>.Series(<i>).Line.Weight=<n>
//       (.Line.ForeColor.ObjectThemeColor, .Line.ForeColor.RGB, .Line.DashStyle, .Line.Visible)
//   <sheet>!<table>.Resize(<rows>) | <sheet>!<table>.Sort(<column>,Descending|Ascending)
//   Application.EnableEvents=True|False | Application.ScreenUpdating=... | Application.Calculation=<n>
//   Application.Calculate
//   ActiveWindow.Zoom=True(<sheet>!<addr>) | ActiveWindow.ScrollRow=<n> | ActiveWindow.ScrollColumn=<n>
//   MsgBox(<v>,<buttons>)=<answer> | MsgBox(<v>,<buttons>,<v>)=<answer>   (title given or absent)
//   FileDialog(<type>).Show=<-1|0> | Shell.BrowseForFolder(<v>)=<v>|Nothing
//   <form>.Show(<style>) | <form>.Hide | <form>.Unload | <form>.<control>.Value=<v>
// A call that the host refused (a locked cell, a protected sheet) is logged
// with " !failed" appended; it changed nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/runtime/value.h"

namespace vel::hostsim {

class CallLog {
 public:
  void add(std::string line) { lines_.push_back(std::move(line)); }
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

  // The lines that contain `needle` / that start with `prefix`, in order.
  std::vector<std::string> containing(std::string_view needle) const;
  std::vector<std::string> startingWith(std::string_view prefix) const;
  bool contains(std::string_view line) const;
  // Position of the first line equal to `line` at or after `from`; -1 when none.
  int indexOf(std::string_view line, int from = 0) const;

 private:
  std::vector<std::string> lines_;
};

// Short value text of the log: numbers in the default number text, texts in
// double quotes (CR and LF written as \r and \n), True/False, Empty,
// #date#, Error <code>, <array RxC>, <object>.
std::string valueText(const Value& v);

}  // namespace vel::hostsim
