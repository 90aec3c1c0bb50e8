// Saving a workbook: the changed parts written anew, every other part
// copied as it is stored, and the file replaced unless another program
// wrote it since it was read.

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "platform/safe_file.h"
#include "platform/workbook/impl.h"

namespace kelo::platform {

using namespace xlsx;

namespace {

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

// A part written anew, handed to libzip (for an archive with the 64-bit
// extension, see write_archive) as it asks for it: its size first, then the
// writer's pieces, one at a time, deflated here at the fastest level. libzip
// copies data its source deflated as it comes; it would deflate a rewritten
// part of a deflated entry at its strongest level, which takes about six
// times as long on a sheet of ten thousand rows for a file a third smaller,
// and keeps no other level for an entry it replaces. A part whose size the
// writer does not know before it is made is made once more to count it.
class PartSource {
 public:
  explicit PartSource(PartWriter& writer) : writer_(writer) { zip_error_init(&error_); }
  ~PartSource() {
    end();
    zip_error_fini(&error_);
  }
  PartSource(const PartSource&) = delete;
  PartSource& operator=(const PartSource&) = delete;

  zip_int64_t command(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_OPEN:
        return start() ? 0 : fail(ZIP_ER_READ);
      case ZIP_SOURCE_READ: {
        const zip_int64_t n =
            deflate_into(static_cast<unsigned char*>(data),
                         static_cast<std::size_t>(std::min<zip_uint64_t>(length, 1U << 30)));
        return n < 0 ? fail(ZIP_ER_READ) : n;
      }
      case ZIP_SOURCE_CLOSE:
        end();
        return 0;
      case ZIP_SOURCE_STAT: {
        if (!size_ && !measure()) return fail(ZIP_ER_READ);
        // The size libzip decides the entry's headers by; once all is
        // read, also what it writes into them.
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->comp_method = ZIP_CM_DEFLATE;
        st->size = finished_ ? taken_ : *size_;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD;
        if (finished_) {
          st->crc = static_cast<zip_uint32_t>(crc_);
          st->comp_size = z_.total_out;
          st->valid |= ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE;
        }
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, length);
      case ZIP_SOURCE_FREE:
        delete this;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
      default:
        return fail(ZIP_ER_OPNOTSUPP);
    }
  }

 private:
  zip_int64_t fail(int code) {
    zip_error_set(&error_, code, 0);
    return -1;
  }

  // The writer opened and a raw deflate (as a zip entry holds it) begun.
  bool start() {
    end();
    piece_.clear();
    done_ = finished_ = false;
    taken_ = 0;
    crc_ = crc32(0, nullptr, 0);
    z_ = z_stream{};
    if (!writer_.open()) return false;
    opened_ = true;
    deflating_ = deflateInit2(&z_, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    return deflating_;
  }

  void end() {
    if (opened_) writer_.close();
    opened_ = false;
    if (deflating_) deflateEnd(&z_);
    deflating_ = false;
    std::string().swap(piece_);
  }

  // The writer's next piece taken; false where it failed.
  bool take() {
    if (!writer_.next(piece_, done_)) return false;
    taken_ += piece_.size();
    if (!piece_.empty())
      crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(piece_.data()),
                   static_cast<uInt>(piece_.size()));
    z_.next_in = reinterpret_cast<Bytef*>(piece_.data());
    z_.avail_in = static_cast<uInt>(piece_.size());
    return true;
  }

  // The next deflated bytes into out, at most length; how many, or -1.
  zip_int64_t deflate_into(unsigned char* out, std::size_t length) {
    z_.next_out = out;
    z_.avail_out = static_cast<uInt>(length);
    while (z_.avail_out > 0 && !finished_) {
      if (z_.avail_in == 0 && !done_) {
        if (!take()) return -1;
        continue;
      }
      const int result = deflate(&z_, done_ && z_.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH);
      if (result == Z_STREAM_END)
        finished_ = true;
      else if (result != Z_OK && result != Z_BUF_ERROR)
        return -1;
    }
    return static_cast<zip_int64_t>(length - z_.avail_out);
  }

  // The size, from the writer where it knows it, else by making the part
  // once and counting it.
  bool measure() {
    std::uint64_t bytes = 0;
    if (!writer_.size(bytes)) {
      if (!start()) return false;
      while (!done_)
        if (!take()) return false;
      bytes = taken_;
      end();
    }
    size_ = bytes;
    return true;
  }

  PartWriter& writer_;
  std::string piece_;  // what the writer gave last, deflated from its start
  bool opened_ = false, deflating_ = false;
  bool done_ = false;      // the writer gave its last piece
  bool finished_ = false;  // and all of it is deflated
  z_stream z_{};
  uLong crc_ = 0;
  std::uint64_t taken_ = 0;  // bytes the writer gave
  std::optional<std::uint64_t> size_;
  zip_error_t error_;
};

zip_int64_t serve_part(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  return static_cast<PartSource*>(user)->command(data, length, command);
}

zip_source_t* part_source(zip_t* out, PartWriter& writer) {
  auto* p = new PartSource(writer);
  zip_source_t* src = zip_source_function(out, serve_part, p);
  if (src == nullptr) delete p;
  return src;
}

// In out, an archive opened on the workbook's bytes: a dropped entry
// deleted, a replaced one given its writer; any other stays as it is, with
// its headers as the program that wrote it left them. False when one could
// not be changed.
bool change_entries(zip_t* out, const Replaced& replaced, const std::set<std::string>& dropped) {
  const zip_int64_t entries = zip_get_num_entries(out, 0);
  for (zip_int64_t i = 0; i < entries; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw_name = zip_get_name(out, index, 0);
    if (raw_name == nullptr) continue;
    const std::string folded = folded_name(raw_name);
    if (dropped.count(folded) > 0) {
      if (zip_delete(out, index) != 0) return false;
      continue;
    }
    const auto rep = replaced.find(folded);
    if (rep == replaced.end()) continue;
    zip_stat_t st;
    zip_stat_init(&st);
    zip_stat_index(out, index, 0, &st);
    zip_source_t* src = part_source(out, *rep->second);
    if (src == nullptr) return false;
    if (zip_file_replace(out, index, src, 0) != 0) {
      zip_source_free(src);
      return false;
    }
    if (st.valid & ZIP_STAT_MTIME) zip_file_set_mtime(out, index, st.mtime, 0);
    // Deflated by its source (see PartSource), also where it was stored.
    zip_set_file_compression(out, index, ZIP_CM_DEFLATE, 0);
  }
  return true;
}

// libzip checks an entry's checksum only where it decompresses it, so a
// copy of deflated data would carry damage on that a stored entry fails
// with: each entry to be copied (neither replaced nor dropped) is read to
// its end once before anything is written, and a damaged one fails the save,
// named. What was read is remembered for the source, so another save of the
// same bytes reads none of it again; a fixed buffer keeps the cost one pass
// over the data.
bool verify_copied_entries(ZipReader& source, const Replaced& replaced,
                           const std::set<std::string>& dropped, std::string& damaged,
                           std::string& error) {
  const zip_int64_t entries = zip_get_num_entries(source.zip, 0);
  if (entries < 0) return true;
  if (source.verified.size() != static_cast<std::size_t>(entries))
    source.verified.assign(static_cast<std::size_t>(entries), false);
  std::vector<char> buffer(64 * 1024);
  for (zip_int64_t i = 0; i < entries; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    if (source.verified[index]) continue;
    const char* raw_name = zip_get_name(source.zip, index, 0);
    if (raw_name == nullptr) continue;
    const std::string name(raw_name);
    if (name.empty() || name.back() == '/') continue;
    const std::string folded = folded_name(name);
    if (dropped.count(folded) > 0 || replaced.count(folded) > 0) continue;
    zip_file_t* f = zip_fopen_index(source.zip, index, 0);
    std::string why;
    if (f == nullptr) {
      why = zip_strerror(source.zip);
    } else {
      zip_int64_t n = 0;
      while ((n = zip_fread(f, buffer.data(), buffer.size())) > 0) {
      }
      if (n < 0) why = zip_file_strerror(f);
      if (zip_fclose(f) != 0 && why.empty()) why = "checksum";
    }
    if (!why.empty()) {
      damaged = name;
      error = "the part " + name + " is damaged (" + why + ")";
      return false;
    }
    source.verified[index] = true;
  }
  return true;
}

// Reads back the bytes of the archive written into out_src; false when there
// are none or they could not be read.
bool read_archive(zip_source_t* out_src, std::vector<char>& bytes) {
  bool ok = true;
  if (zip_source_open(out_src) == 0) {
    zip_source_seek(out_src, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(out_src);
    zip_source_seek(out_src, 0, SEEK_SET);
    if (size > 0) {
      bytes.resize(static_cast<std::size_t>(size));
      ok = zip_source_read(out_src, bytes.data(), bytes.size()) == size;
    } else {
      ok = false;
    }
    zip_source_close(out_src);
  } else {
    ok = false;
  }
  return ok;
}

// Writes the workbook's archive with its parts changed (see change_entries)
// in memory and reads its bytes back into out_bytes; false, saying why in
// error, when it could not. The archive is the one read, changed where it
// must be: libzip copies every other entry with its local header and its
// central-directory record as they stand.
bool write_archive(const std::vector<char>& source, const Replaced& replaced,
                   const std::set<std::string>& dropped, std::vector<char>& out_bytes,
                   std::string& error) {
  zip_error_t err;
  zip_error_init(&err);
  // Written into a buffer of its own: the bytes read stay as they are.
  zip_source_t* out_src = zip_source_buffer_create(source.data(), source.size(), 0, &err);
  if (out_src == nullptr) {
    error = zip_error_strerror(&err);
    zip_error_fini(&err);
    return false;
  }
  zip_source_keep(out_src);
  zip_t* out = zip_open_from_source(out_src, 0, &err);
  if (out == nullptr) {
    error = zip_error_strerror(&err);
    zip_error_fini(&err);
    zip_source_free(out_src);
    return false;
  }
  zip_error_fini(&err);

  if (!change_entries(out, replaced, dropped) || zip_close(out) != 0) {
    error = zip_strerror(out);
    zip_discard(out);
    zip_source_free(out_src);
    return false;
  }
  std::vector<char> bytes;
  const bool ok = read_archive(out_src, bytes);
  zip_source_free(out_src);
  if (!ok) {
    error = "the archive could not be written";
    return false;
  }
  out_bytes = std::move(bytes);
  return true;
}

}  // namespace

// Formulas replaced by values leave the calculation chain pointing at
// cells without formula, which spreadsheet programs report as damage; it
// is rebuilt on load without it. The chain goes only together with every
// reference to it, its content type and its relationship, edited one part
// after the other within the budget. Where the budget refuses either part,
// the save fails rather than leave a reference to a part that is gone; a
// part that cannot be read at all (damage no spreadsheet program reads)
// keeps the chain as the file has it.
bool Workbook::Impl::drop_calc_chain(Replaced& replaced, std::set<std::string>& dropped,
                                     std::string& error) {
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
      if (over_budget) {
        refused = true;
        refused_part = part;
        error = over_budget_text(part);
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
  Impl& d = *impl_;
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
  for (const auto& s : d.sheets)
    if (s->over_budget) {
      d.refused_part = s->part;
      error = over_budget_text(s->part);
      return false;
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
  if (d.formulas_removed && !d.drop_calc_chain(replaced, dropped, error)) return false;
  std::string damaged;
  const bool sound = verify_copied_entries(d.source, replaced, dropped, damaged, error);
  if (report != nullptr) report->damaged_part = damaged;
  if (!sound) return false;
  std::vector<std::string> names;
  const zip_int64_t entries = zip_get_num_entries(d.source.zip, 0);
  for (zip_int64_t i = 0; i < entries; ++i) {
    const char* name = zip_get_name(d.source.zip, static_cast<zip_uint64_t>(i), 0);
    names.emplace_back(name != nullptr ? name : "");
  }
  switch (write_archive_as_it_stands(std::string_view(d.bytes.data(), d.bytes.size()), names,
                                     replaced, dropped, out_bytes, error)) {
    case ArchiveWritten::kWritten:
      return true;
    case ArchiveWritten::kFailed:
      return false;
    case ArchiveWritten::kNotPlain:
      break;
  }
  return write_archive(d.bytes, replaced, dropped, out_bytes, error);
}

bool Workbook::save(std::string& error) {
  return save_if_unchanged(error) == SaveOutcome::kSaved;
}

Workbook::SaveOutcome Workbook::save_if_unchanged(std::string& error, SaveReport* report) {
  if (report != nullptr) *report = {};
  if (!modified()) return SaveOutcome::kSaved;
  const std::string changed_text = "the file was changed by another program";
  if (changed_on_disk()) {
    error = changed_text;
    return SaveOutcome::kChangedOnDisk;
  }
  std::vector<char> bytes;
  if (!save_to_bytes(bytes, error, report)) return SaveOutcome::kFailed;
  // Building and syncing the bytes takes a while: another program's save
  // meanwhile is looked for once more before the file is replaced, and in
  // the file the exchange swapped out, which goes back when it is theirs.
  Impl& d = *impl_;
  bool changed = false;
  struct stat saved {};
  const FileResult written = replace_file_checked(
      d.path, std::string_view(bytes.data(), bytes.size()),
      [&](const struct stat* there) -> FileResult {
        if (!d.stamp.known || (there != nullptr && same_stamp(d.stamp, stamp_of(*there))))
          return {};
        changed = true;
        return {false, 0, changed_text};
      },
      &saved);
  if (report != nullptr && written.kept_what != KeptFile::kNothing) {
    report->kept_what = written.kept_what;
    report->kept = written.kept;
    if (written.kept_what != KeptFile::kLaterSave) {
      report->kept_reason = std::strerror(written.error_number);
      report->kept_error_number = written.error_number;
    }
  }
  if (!written) {
    error = written.reason;
    if (report != nullptr && written.kept_what == KeptFile::kNothing)
      report->error_number = written.error_number;
    // Their change ended the save, also where a file of theirs stays under
    // the hidden name (the report says where): ours is in no file of its own.
    return changed ? SaveOutcome::kChangedOnDisk : SaveOutcome::kFailed;
  }
  // From here on the file is what the workbook holds.
  if (d.stamp.known) d.stamp = stamp_of(saved);
  std::vector<char> old_bytes = std::move(d.bytes);
  ZipReader old;
  std::swap(old.zip, d.source.zip);
  d.bytes = std::move(bytes);
  std::string problem;
  if (!d.open_source(problem)) {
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
