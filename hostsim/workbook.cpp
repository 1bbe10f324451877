#include "hostsim/workbook.h"

#include "hostsim/new_objects.h"
#include "hostsim/workbook_internal.h"

namespace vel::hostsim {

std::shared_ptr<Workbook> Workbook::create(std::string name, std::string path) {
  // The constructor is private, so make_shared cannot reach it; the application needs this shared
  // pointer for its weak link back.
  std::shared_ptr<Workbook> wb(new Workbook(std::move(name), std::move(path)));
  wb->app_ = std::make_shared<Application>(wb);
  return wb;
}

std::vector<std::shared_ptr<model::Worksheet>> Workbook::worksheets() {
  VEL_HOST_CALL("Workbook.Worksheets");
  std::vector<std::shared_ptr<model::Worksheet>> all;
  for (const auto& s : sheets_) all.push_back(lookedUp(s));
  return all;
}

std::shared_ptr<Worksheet> Workbook::addSheet(const std::string& name, int documentType) {
  if (findSheet(name)) hostFail("a sheet named " + name + " exists already");
  auto s = std::make_shared<Worksheet>(weak_from_this(), name, documentType);
  sheets_.push_back(s);
  if (sheets_.size() == 1) app_->setActive(s);
  return s;
}

std::shared_ptr<Worksheet> Workbook::findSheet(const std::string& name) const {
  for (const auto& s : sheets_)
    if (s->name() == name) return s;
  return nullptr;
}

std::shared_ptr<Worksheet> Workbook::sheet(const std::string& name) const {
  auto s = findSheet(name);
  if (!s) hostFail("no sheet named " + name);
  return s;
}

std::shared_ptr<Range> Workbook::structuredReference(const std::string& text) const {
  std::string t;
  for (char ch : text)
    if (ch != ' ') t += ch;
  std::string table = t, column;
  const std::size_t open = t.find('[');
  if (open != std::string::npos) {
    if (t.back() != ']') return nullptr;
    table = t.substr(0, open);
    // For "T[ab]", open is 1 and the size 5, so 2 characters remain: "ab". "T[]" leaves column
    // empty and means the whole data area.
    column = t.substr(open + 1, t.size() - open - 2);
  }
  for (const auto& s : sheets_)
    if (auto l = s->findListObject(table)) {
      // An unknown column fails in columnRect, whereas an unknown table ends in null.
      const CellRect r = column.empty() ? l->dataRect() : l->columnRect(column);
      return std::make_shared<Range>(s, std::vector<CellRect>{r});
    }
  return nullptr;
}

}  // namespace vel::hostsim
