// Saving a workbook: the changed parts written anew, every other part
// copied as it is stored, and the file replaced unless another program
// wrote it since it was read.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "platform/safe_file.h"
#include "platform/workbook/archive.h"
#include "platform/workbook/file_stamp.h"
#include "platform/workbook/impl.h"
#include "platform/workbook/part_names.h"
#include "platform/workbook/parts.h"
#include "platform/workbook/sheet.h"
#include "platform/workbook/xml.h"
#include "platform/workbook/zip.h"

namespace kelo::platform {

using namespace xlsx;

namespace {

// A damaged part fails the save: named in the report (an entry may have no
// name) and in error, in English for the log, with why where known.
bool fail_damaged(const std::string& part, std::string& error, Workbook::SaveReport* report,
                  const std::string& why = {}) {
  error = (part.empty() ? "a part without a name is damaged" : "the part " + part + " is damaged") +
          (why.empty() ? "" : " (" + why + ")");
  if (report != nullptr) {
    report->damaged = true;
    report->damaged_part = part;
  }
  return false;
}

// Why a part the save must read could not be.
std::string over_budget_text(const std::string& part) {
  return "the part " + part + " needs more memory than is left for the workbook";
}

// The used range as it is now, written into the sheet's <dimension> where
// it has one.
void write_dimension(Sheet& s) {
  int32_t top = 0, bottom = 0, left = 0, right = 0;
  for (const auto& [r, entry] : s.rows) {
    if (entry.cells.empty()) continue;
    if (top == 0) top = r;
    bottom = r;
    const int32_t first = entry.cells.begin()->first;
    const int32_t last = entry.cells.rbegin()->first;
    if (left == 0 || first < left) left = first;
    if (last > right) right = last;
  }
  const std::string range = top == 0
                                ? std::string("A1")
                                : (top == bottom && left == right
                                       ? cell_name(top, left)
                                       : cell_name(top, left) + ":" + cell_name(bottom, right));
  if (pugi::xml_node dim = child(s.doc.document_element(), "dimension")) {
    if (dim.attribute("ref"))
      dim.attribute("ref") = range.c_str();
    else
      dim.append_attribute("ref") = range.c_str();
  }
}

// A spreadsheet program recalculates on load what refers to changed cells:
// the workbook part's calcPr asks for it with fullCalcOnLoad.
void set_full_calc_on_load(pugi::xml_document& workbook_doc) {
  pugi::xml_node root = workbook_doc.document_element();
  pugi::xml_node calc = child(root, "calcPr");
  if (!calc) {
    pugi::xml_node after;
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
      if (is(n, "sheets") || is(n, "functionGroups") || is(n, "externalReferences") ||
          is(n, "definedNames"))
        after = n;
    const std::string name = prefix_of(root.name()) + "calcPr";
    calc = after ? root.insert_child_after(name.c_str(), after) : root.append_child(name.c_str());
  }
  if (calc.attribute("fullCalcOnLoad"))
    calc.attribute("fullCalcOnLoad") = "1";
  else
    calc.append_attribute("fullCalcOnLoad") = "1";
}

// Every entry of the archive, folders and entries without a name too,
// read to its end and checked before anything is written (see StoredPart):
// libzip copies an entry's data as they stand and checks nothing of them,
// and a part written anew or dropped may hide damage no less. A damaged
// one fails the save, named. Opening checks every entry (the readers of
// parts check as they read), and what is checked is remembered for the
// source: this reads nothing of a workbook as opened, or of the same bytes
// saved once more; the bytes a save wrote are checked here by the next.
bool verify_entries(ZipReader& source, std::string& error, Workbook::SaveReport* report) {
  std::string why;
  const zip_int64_t unsound = first_unsound_entry(source, why);
  if (unsound < 0) return true;
  const char* name = zip_get_name(source.zip, static_cast<zip_uint64_t>(unsound), 0);
  return fail_damaged(name != nullptr ? name : "", error, report, why);
}

}  // namespace

// Formulas replaced by values leave the calculation chain pointing at
// cells without formula, which spreadsheet programs report as damage; it
// is rebuilt on load without it. The chain goes only together with every
// reference to it, its content type and its relationship, edited one part
// after the other within the budget. Where the budget refuses either part,
// the save fails rather than leave a reference to a part that is gone.
// Opening refused either part damaged; should the save meet one all the
// same, it fails as damaged: kept, the part would keep the chain.
bool Workbook::Impl::drop_calc_chain(Replaced& replaced, std::set<std::string>& dropped,
                                     std::string& error, SaveReport* report) {
  std::set<std::string> chains;  // by folded part name
  std::set<std::string> ids;
  for (const Relationship& r : workbook_rels)
    if (!r.external && ends_with_ci(r.type, "/calcChain")) {
      chains.insert(folded_name(r.target));
      ids.insert(r.id);
    }
  // Each of the two parts edited: false when it could not be read.
  bool refused = false;
  const auto edit = [&](const std::string& part, std::string& edited,
                        const std::function<bool(const pugi::xml_node&)>& names_chain) {
    std::string text;
    pugi::xml_document doc;
    bool over_budget = false;
    if (!parse_part(part, text, doc, nullptr, &over_budget)) {
      refused = true;
      if (over_budget) {
        refused_part = part;
        error = over_budget_text(part);
      } else {
        fail_damaged(part, error, report);
      }
      return false;
    }
    pugi::xml_node root_node = doc.document_element();
    for (pugi::xml_node n = root_node.first_child(); n;) {
      const pugi::xml_node next = n.next_sibling();
      if (names_chain(n)) root_node.remove_child(n);
      n = next;
    }
    edited = serialize(doc);
    return true;
  };
  const std::string types_part = "[Content_Types].xml";
  const std::string rels_part = rels_part_of(workbook_part);
  std::string types, rels;
  // A package without content types names no part there.
  const bool has_types = entry_of(types_part) >= 0;
  const bool edited = !chains.empty() &&
                      (!has_types || edit(types_part, types,
                                          [&](const pugi::xml_node& n) {
                                            return is(n, "Override") &&
                                                   chains.count(folded_name(resolve_target(
                                                       "", n.attribute("PartName").value()))) > 0;
                                          })) &&
                      edit(rels_part, rels, [&](const pugi::xml_node& n) {
                        return is(n, "Relationship") &&
                               (ids.count(n.attribute("Id").value()) > 0 ||
                                (!equal_ci(n.attribute("TargetMode").value(), "External") &&
                                 chains.count(folded_name(resolve_target(
                                     workbook_part, n.attribute("Target").value()))) > 0));
                      });
  if (refused) return false;
  if (edited) {
    if (has_types) replaced[folded_name(types_part)] = std::make_unique<TextPart>(std::move(types));
    replaced[folded_name(rels_part)] = std::make_unique<TextPart>(std::move(rels));
    dropped = std::move(chains);
  }
  return true;
}

bool Workbook::save_to_bytes(std::vector<char>& out_bytes, std::string& error, SaveReport* report) {
  return impl_->assemble(out_bytes, error, report, nullptr);
}

bool Workbook::Impl::assemble(std::vector<char>& out_bytes, std::string& error, SaveReport* report,
                              OpenedArchive* opened) {
  Impl& d = *this;
  d.refused_part.clear();
  // The part a pass refused, whichever way this returns.
  struct Reported {
    const Impl& d;
    SaveReport* report;
    ~Reported() {
      if (report != nullptr) report->refused_part = d.refused_part;
    }
  } reported{d, report};
  // A sheet that writing over shared masters would have grown beyond what
  // the program opens.
  for (const auto& s : d.sheets) {
    if (s->over_budget) {
      d.refused_part = s->part;
      error = over_budget_text(s->part);
      return false;
    }
    if (s->tangled) return fail_damaged(s->part, error, report);
  }
  Replaced replaced;  // by folded part name
  std::set<std::string> dropped;
  StaleValues stale;
  // What the pass keeps for the parts it writes anew counts until the
  // archive is written.
  struct Held {
    std::uint64_t& parsed;
    std::uint64_t bytes = 0;
    ~Held() { parsed -= std::min(parsed, bytes); }
  } held{d.parsed};
  for (const auto& s : d.sheets)
    if (s->data) d.clear_written_fills(*s);
  if (report != nullptr) report->removed_fills = d.removed_fills;
  if (!d.drop_stale_values(stale)) {
    if (!stale.damaged.empty()) {
      // It would keep its stale values: nothing is written.
      return fail_damaged(stale.damaged, error, report);
    }
    d.refused_part = stale.refused;
    error = over_budget_text(stale.refused);
    return false;
  }
  held.bytes = stale.held;
  for (auto& [part, writer] : stale.rewritten) replaced[folded_name(part)] = std::move(writer);
  for (const auto& s : d.sheets) {
    if (!s->modified) continue;
    write_dimension(*s);
    Sheet* sheet = s.get();
    replaced[folded_name(s->part)] =
        std::make_unique<TextPart>([sheet] { return serialize(sheet->doc); });
  }
  set_full_calc_on_load(d.workbook_doc);
  replaced[folded_name(d.workbook_part)] =
      std::make_unique<TextPart>([&d] { return serialize(d.workbook_doc); });
  if (d.formulas_removed && !d.drop_calc_chain(replaced, dropped, error, report)) return false;
  if (!verify_entries(d.source, error, report)) return false;
  // Each part written anew made once, before libzip writes the archive; an
  // entry's time and attributes stay its own.
  std::map<std::string, DeflatedPart> deflated;
  const zip_int64_t entries = zip_get_num_entries(d.source.zip, 0);
  for (zip_int64_t i = 0; i < entries; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(d.source.zip, index, 0);
    if (name == nullptr) continue;
    const auto rep = replaced.find(folded_name(name));
    if (rep == replaced.end()) continue;
    DeflatedPart& part = deflated[rep->first];
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(d.source.zip, index, 0, &system, &attributes) == 0) {
      part.host_system = system;
      part.attributes = attributes;
      part.has_attributes = true;
    }
    // A writer fails only where the part it reads cannot be read.
    if (!deflate_part(*rep->second, part))
      return fail_damaged(name, error, report, "it could not be read to be written anew");
  }
  std::vector<char> written;
  if (!write_archive(d.source, std::string_view(d.bytes.data(), d.bytes.size()), deflated, dropped,
                     written, error, report, opened))
    return false;
  out_bytes = std::move(written);
  return true;
}

bool Workbook::save(std::string& error) {
  return save_if_unchanged(error) == SaveOutcome::kSaved;
}

Workbook::SaveOutcome Workbook::save_if_unchanged(std::string& error, SaveReport* report,
                                                  const WorkbookLock* lock, std::string* unplaced) {
  if (report != nullptr) *report = {};
  if (!modified()) return SaveOutcome::kSaved;
  const std::string changed_text = "the file was changed by another program";
  if (changed_on_disk()) {
    error = changed_text;
    return SaveOutcome::kChangedOnDisk;
  }
  Impl& d = *impl_;
  std::vector<char> bytes;
  // Closed before bytes go, whose buffer it reads.
  OpenedArchive opened;
  if (!d.assemble(bytes, error, report, &opened)) return SaveOutcome::kFailed;
  // The results, and parts written anew at the fastest level, may take more
  // than the input took: the workbook is not replaced by a file the next
  // open would refuse. The bytes may still go to a new file.
  if (bytes.size() > kMaxFileSize) {
    opened.close();
    error = "the saved workbook would be larger than the largest file read as a workbook";
    if (report != nullptr) report->too_large = true;
    return SaveOutcome::kFailed;
  }
  // Building and syncing the bytes takes a while: another program's save
  // meanwhile is looked for once more right before the rename. The lock
  // files are looked at with it: where both were deleted in the meantime,
  // another program may have opened the file without seeing us.
  bool changed = false, lock_lost = false;
  struct stat saved {};
  const FileResult written = replace_file_checked(
      d.path, std::string_view(bytes.data(), bytes.size()),
      [&](const struct stat* there) -> FileResult {
        const int unseen = there == nullptr ? errno : 0;  // why the workbook was not looked at
        if (lock != nullptr && !lock->held()) {
          lock_lost = true;
          return {false, 0, "the workbook's lock files were deleted or taken"};
        }
        if (!d.stamp.known || (there != nullptr && same_stamp(d.stamp, stamp_of(*there))))
          return {};
        // One that cannot be looked at (an error of the device) is no other program's change.
        if (unseen != ENOENT && unseen != ENOTDIR && unseen != 0)
          return {false, unseen, std::strerror(unseen)};
        changed = true;
        return {false, 0, changed_text};
      },
      &saved, report != nullptr ? unplaced : nullptr);
  if (report != nullptr && !written.kept.empty()) {
    report->kept = written.kept;
    report->kept_error_number = written.error_number;
  }
  if (!written) {
    error = written.reason;
    // Why it failed, where no change of theirs did (their change has its own words).
    if (report != nullptr && (written.kept.empty() || !(changed || lock_lost))) {
      report->error_number = written.error_number;
      report->fault = written.fault;
      report->missing_folder = written.folder;
      report->file_failed = true;
    }
    // Their change ended the save: ours is in no file of its own.
    if (lock_lost) return SaveOutcome::kLockLost;
    return changed ? SaveOutcome::kChangedOnDisk : SaveOutcome::kFailed;
  }
  // From here on the file is what the workbook holds.
  if (d.stamp.known) d.stamp = stamp_of(saved);
  std::vector<char> old_bytes = std::move(d.bytes);
  ZipReader old;
  std::swap(old.zip, d.source.zip);
  d.bytes = std::move(bytes);
  std::string problem;
  // The read-back opened these very bytes as opening opens them.
  if (opened.reader.zip != nullptr) {
    std::swap(d.source.zip, opened.reader.zip);
    d.source.verified = std::move(opened.reader.verified);
    d.entries = std::move(opened.entries);
  } else if (!d.open_source(problem)) {
    // Cannot happen with what was just written; keep reading the old parts.
    d.bytes = std::move(old_bytes);
    std::swap(old.zip, d.source.zip);
  }
  for (auto& s : d.sheets) {
    s->modified = false;
    s->changed.clear();
  }
  if (d.formulas_removed)
    std::erase_if(d.workbook_rels, [](const Relationship& r) {
      return !r.external && ends_with_ci(r.type, "/calcChain");
    });
  d.formulas_removed = false;
  d.removed_fills.clear();
  return SaveOutcome::kSaved;
}

}  // namespace kelo::platform
