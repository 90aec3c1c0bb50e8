// Opening a workbook (its file, its archive and its parts), selecting
// sheets, reading and writing cells.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "common/runtime_error.h"
#include "platform/workbook.h"
#include "platform/workbook/file_stamp.h"
#include "platform/workbook/impl.h"
#include "platform/workbook/layout.h"
#include "platform/workbook/sheet.h"
#include "platform/workbook/xml.h"

namespace kelo::platform {

using namespace xlsx;

namespace fs = std::filesystem;

// ============================================================= Workbook

namespace {

// The folder a link at path leads into where that folder is missing (the
// user sees only the link, whose own folder is there); empty otherwise.
std::string missing_folder_of_link(const std::string& path) {
  // Links are followed one hop at a time, for at most 40 hops, so a loop of links ends. An error
  // from symlink_status makes is_symlink false and also ends the loop.
  std::error_code ec;
  fs::path p(path);
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) return {};
    // A relative link target is taken against the folder of the link that names it, not against
    // the current directory.
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  // If no link was followed, or the end of the chain has no folder part, there is no link folder
  // to report. For example, a plain missing "a.xlsx" gives empty.
  if (p == fs::path(path) || p.parent_path().empty()) return {};
  const fs::path folder = p.parent_path().lexically_normal();
  // The folder is named only when it is itself missing. A dangling link whose folder exists just
  // has a missing file, and gives empty.
  return fs::exists(folder, ec) ? std::string() : folder.string();
}

}  // namespace

bool Workbook::Impl::open_source(std::string& problem, LayoutFault* fault) {
  std::unordered_map<std::string, zip_uint64_t> index;
  LayoutFault found;
  // On failure, open_checked leaves the reason in found. found.entry may be empty.
  if (!open_checked(std::string_view(bytes.data(), bytes.size()), source, index, found)) {
    // Not a zip archive at all names no part.
    problem = found.entry;
    // The fault is handed over only when the caller asked for it and there is an archive fault to
    // report.
    if (fault != nullptr && found.fault != ArchiveFault::kNone) *fault = std::move(found);
    return false;
  }
  // entries is replaced only on success, so a failed open keeps the entries already held.
  entries = std::move(index);
  return true;
}

zip_int64_t Workbook::Impl::entry_of(const std::string& part) const {
  // The part is looked up by its folded_name. -1 tells the caller that no entry holds it.
  const auto e = entries.find(folded_name(part));
  return e == entries.end() ? -1 : static_cast<zip_int64_t>(e->second);
}

Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Workbook::~Workbook() = default;

WorkbookOpening Workbook::open(const std::string& path) {
  return open(path, LockNames(path));
}

WorkbookOpening Workbook::open(const std::string& path, const LockNames& names) {
  WorkbookOpening result;
  std::error_code ec;
  // fs::status follows links, so a link whose target is gone reports as not existing.
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) {
    // Only an error other than no-such-file counts as unreadable. No error with no file, or
    // ENOENT, gives kNotFound.
    result.problem = ec && ec != std::errc::no_such_file_or_directory ? WorkbookProblem::kUnreadable
                                                                      : WorkbookProblem::kNotFound;
    if (result.problem == WorkbookProblem::kUnreadable) {
      // The message words the reason in the user's language.
      result.error_number = ec.value();
      result.detail = std::strerror(ec.value());
    } else {
      // For a missing file, the caller gets the missing folder that a dangling link leads into, if
      // there is one.
      result.missing_folder = missing_folder_of_link(path);
    }
    return result;
  }
  // A folder, device or other non-regular file is refused before any lock is looked at.
  if (!fs::is_regular_file(st)) {
    result.problem = WorkbookProblem::kNotAFile;
    return result;
  }
  // A lock we left behind in a crash does not keep the workbook from the
  // user; where no lock file stands, each name is looked at once.
  std::string lock = workbook_lock_file(names);
  if (!lock.empty()) {
    // Only a stale lock of our own is removed, and the lock files are then looked at again. A lock
    // that remains makes the open fail with the lock file named in detail.
    remove_stale_own_lock(names);
    lock = workbook_lock_file(names);
  }
  if (!lock.empty()) {
    result.problem = WorkbookProblem::kLocked;
    result.detail = lock;
    return result;
  }
  std::vector<char> bytes;
  FileStamp stamp;
  std::uint64_t too_large = 0;
  // A read error is reported before size. too_large is nonzero only when the file exceeds the
  // limit, and it then carries the file's size.
  if (const int e = read_workbook_file(path, bytes, stamp, &too_large); e != 0) {
    result.problem = WorkbookProblem::kUnreadable;
    result.detail = std::strerror(e);
    result.error_number = e;
    return result;
  }
  if (too_large != 0) {
    result.problem = WorkbookProblem::kTooLarge;
    result.file_size = too_large;
    return result;
  }
  // Saving replaces the file the path leads to, also through a link.
  const fs::path real = fs::canonical(path, ec);
  result = from_bytes(std::move(bytes), ec ? path : real.string());
  // The stamp is set only on success, so on_disk compares against the file as it stood when its
  // bytes were read.
  if (result.workbook) result.workbook->impl_->stamp = stamp;
  return result;
}

WorkbookOpening Workbook::from_bytes(std::vector<char> bytes, const std::string& path) {
  WorkbookOpening result;
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->bytes = std::move(bytes);
  std::string problem;
  LayoutFault fault;
  // When load fails, no workbook is made. The caller gets kNotAWorkbook with the archive fault and
  // the other entry involved.
  if (!impl->load(problem, &fault)) {
    result.problem = WorkbookProblem::kNotAWorkbook;
    result.detail = problem;
    result.archive_fault = fault.fault;
    result.other_entry = fault.other;
    return result;
  }
  result.workbook.reset(new Workbook(std::move(impl)));
  return result;
}

const std::string& Workbook::path() const {
  return impl_->path;
}

std::vector<std::string> Workbook::sheet_names() const {
  std::vector<std::string> names;
  // Names are listed in the order of impl_->sheets.
  for (const auto& s : impl_->sheets) names.push_back(s->name);
  return names;
}

SheetSelection Workbook::select_sheet(std::string_view name) {
  // The selection is cleared first, so every failed selection leaves no current sheet, and read or
  // write then throw error 91.
  impl_->current = nullptr;
  for (auto& s : impl_->sheets) {
    // The first sheet whose name matches exactly is taken.
    if (s->name != name) continue;
    // A sheet's data is loaded on its first selection only. Later selections reuse it.
    if (!s->data) {
      if (s->part.empty()) return SheetSelection::kMissing;
      if (impl_->load_sheet(*s) != SheetLoad::kLoaded) {
        // Not a worksheet at all (a chart sheet) is no sheet to work on.
        const pugi::xml_node root = s->doc.document_element();
        const bool chart = root && !is(root, "worksheet");
        impl_->unload_sheet(*s);
        return chart ? SheetSelection::kMissing : SheetSelection::kDamaged;
      }
    }
    impl_->current = s.get();
    return SheetSelection::kSelected;
  }
  return SheetSelection::kMissing;
}

std::string Workbook::sheet_part(std::string_view name) const {
  for (const auto& s : impl_->sheets)
    if (s->name == name) return s->part;
  return {};
}

bool Workbook::has_current_sheet() const {
  return impl_->current != nullptr;
}

const std::string& Workbook::current_sheet_name() const {
  return impl_->current ? impl_->current->name : impl_->empty_name;
}

namespace {

void check_address(int32_t row, int32_t column) {
  // Rows and columns count from 1, and both bounds are inclusive.
  if (row < 1 || row > kMaxRow || column < 1 || column > kMaxColumn)
    throw RuntimeError(1004, "Application-defined or object-defined error");
}

}  // namespace

CellValue Workbook::read(int32_t row, int32_t column) const {
  // Having no selected sheet is checked before the address, so it wins when both are wrong.
  if (impl_->current == nullptr) throw RuntimeError(91);
  check_address(row, column);
  return impl_->value_of(*impl_->current, row, column, 0);
}

void Workbook::write_text(int32_t row, int32_t column, std::string_view text) {
  if (impl_->current == nullptr) throw RuntimeError(91);
  check_address(row, column);
  // A text that is not UTF-8 has no form that reads back as it is: refused
  // before the cell changes, as a number that cannot be stored is.
  std::string encoded;
  // encode_text is run before the cell is touched, so a refused text leaves the cell as it was.
  if (!encode_text(text, encoded)) throw RuntimeError(err::kInvalidCall);
  Sheet& sheet = *impl_->current;
  pugi::xml_node cell = impl_->cell_for_writing(sheet, row, column);
  // Any former value, formula or inline string goes first, so the cell holds only the new inline
  // string.
  impl_->remove_value(sheet, cell, row, column);
  cell.append_attribute("t") = "inlineStr";
  pugi::xml_node is_node = cell.append_child(sheet.el("is").c_str());
  pugi::xml_node t = is_node.append_child(sheet.el("t").c_str());
  // The space is preserved where XML whitespace handling could change the text. Example: "a  b", "
  // a" or text with a tab gets xml:space="preserve"; "ab" and an empty text do not.
  if (!encoded.empty() && (encoded.front() == ' ' || encoded.back() == ' ' ||
                           encoded.find_first_of("\t\n") != std::string::npos ||
                           encoded.find("  ") != std::string::npos))
    t.append_attribute("xml:space") = "preserve";
  t.text().set(encoded.c_str());
}

void Workbook::write_number(int32_t row, int32_t column, double value) {
  if (impl_->current == nullptr) throw RuntimeError(91);
  check_address(row, column);
  // NaN and infinities raise overflow before the cell is created.
  if (!std::isfinite(value)) throw RuntimeError(err::kOverflow);
  Sheet& sheet = *impl_->current;
  pugi::xml_node cell = impl_->cell_for_writing(sheet, row, column);
  impl_->remove_value(sheet, cell, row, column);
  cell.append_child(sheet.el("v").c_str()).text().set(xml_number(value).c_str());
}

void Workbook::clear(int32_t first_row, int32_t first_column, int32_t rows, int32_t columns) {
  if (impl_->current == nullptr) throw RuntimeError(91);
  // A range with zero or negative rows or columns does nothing. The address is not checked in that
  // case.
  if (rows <= 0 || columns <= 0) return;
  check_address(first_row, first_column);
  // Both corners are checked. Example: first_row 5 with rows 3 gives last_row 7.
  check_address(first_row + rows - 1, first_column + columns - 1);
  Sheet& sheet = *impl_->current;
  const int32_t last_row = first_row + rows - 1;
  const int32_t last_column = first_column + columns - 1;
  // Only rows present in the map are visited, from the first at or after first_row up to last_row.
  for (auto r = sheet.rows.lower_bound(first_row); r != sheet.rows.end() && r->first <= last_row;
       ++r) {
    auto& cells = r->second.cells;
    // The iterator moves inside the body, because erase returns the cell after the one removed.
    for (auto c = cells.lower_bound(first_column); c != cells.end() && c->first <= last_column;) {
      pugi::xml_node cell = c->second;
      const bool has_value = child(cell, "v") || child(cell, "is") || child(cell, "f");
      if (has_value) impl_->remove_value(sheet, cell, r->first, c->first);
      // A cell with a style attribute stays as an empty styled cell. Only unstyled cells leave
      // both the XML and the map.
      if (!cell.attribute("s")) {
        r->second.node.remove_child(cell);
        c = cells.erase(c);
        sheet.modified = true;
      } else {
        ++c;
      }
    }
  }
}

bool Workbook::modified() const {
  for (const auto& s : impl_->sheets)
    if (s->modified) return true;
  return false;
}

Workbook::OnDisk Workbook::on_disk(int* error_number) const {
  const FileStamp& was = impl_->stamp;
  // A workbook whose stamp is not known always counts as unchanged on disk.
  if (!was.known) return OnDisk::kAsRead;
  struct stat st {};
  if (::stat(impl_->path.c_str(), &st) != 0) {
    if (error_number != nullptr) *error_number = errno;
    // A missing file or folder counts as changed. Any other stat error means the file could not be
    // looked at.
    return errno == ENOENT || errno == ENOTDIR ? OnDisk::kChanged : OnDisk::kUnseen;
  }
  return same_stamp(was, stamp_of(st)) ? OnDisk::kAsRead : OnDisk::kChanged;
}

// ======================================================= free functions

std::string cell_name(int32_t row, int32_t column) {
  return column_name(column) + std::to_string(row);
}

}  // namespace kelo::platform
