// Workbooks as the programs users have write them (openpyxl, Python's
// zipfile in each of its forms, Info-ZIP's zip, the shipped templates, and
// the template's parts in random orders with the workbook part and the
// sheets last, as openpyxl lays them out): each is opened, written into,
// saved and opened again, and the saved file is read by Python's zipfile,
// openpyxl and Info-ZIP's unzip, which must find every entry sound, in the
// input's order, under the names they read before, with the value written;
// every entry's headers keep their names' bytes, flags, times and extra
// fields as stored.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/workbook.h"
#include "support/oracle_programs.h"
#include "support/zip_records.h"
#include "workbook_support.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;

// Makes a workbook from the template at argv[2] into argv[3] as the writer
// argv[1] names would, or (check) reads a saved one back.
constexpr const char* kWriters = R"PY(
import io, os, random, shutil, subprocess, sys, tempfile, zipfile

mode, src, dst = sys.argv[1], sys.argv[2], sys.argv[3]
with zipfile.ZipFile(src) as z:
    parts = [(i.filename, z.read(i.filename)) for i in z.infolist()]

def write(parts, compression=zipfile.ZIP_DEFLATED, fp=None, zip64=False, extra=None):
    with zipfile.ZipFile(fp or dst, 'w', compression) as out:
        for name, data in parts:
            info = zipfile.ZipInfo(name, (2024, 1, 1, 12, 0, 0))
            info.compress_type = compression
            if extra is not None:
                info.extra = extra
            if zip64:
                with out.open(info, 'w', force_zip64=True) as f:
                    f.write(data)
            else:
                out.writestr(info, data)

class Unseekable:
    # zipfile writes data descriptors into a stream it cannot seek in.
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): self.f.flush()

def info_zip(*options, extra_file=None):
    folder = tempfile.mkdtemp(dir=os.path.dirname(dst))
    for name, data in parts + ([extra_file] if extra_file else []):
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
    names = [name for name, _ in parts] + ([extra_file[0]] if extra_file else [])
    subprocess.run(['zip', '-q', '-X', *options, os.path.abspath(dst), *names], cwd=folder,
                   check=True, env=dict(os.environ, LC_ALL='C.UTF-8'))
    shutil.rmtree(folder)

if mode == 'openpyxl':
    import openpyxl
    openpyxl.load_workbook(src).save(dst)
elif mode == 'zipfile-deflated':
    write(parts)
elif mode == 'zipfile-stored':
    write(parts, zipfile.ZIP_STORED)
elif mode == 'zipfile-descriptors':
    with open(dst, 'wb') as f:
        write(parts, fp=Unseekable(f))
elif mode == 'zipfile-zip64':
    write(parts, zip64=True)
elif mode == 'zipfile-many-fields':
    # Headers full of small extra fields of other programs' own.
    write(parts, extra=b''.join((0xCA00 + k % 200).to_bytes(2, 'little') + b'\x01\x00' +
                                bytes([k % 256]) for k in range(6000)))
elif mode == 'zipfile-lying-local-extra':
    # An extra field of its own in every header; in the local headers it
    # claims more bytes than the header holds, which readers pass over.
    write(parts, extra=b'\xfe\xca\x00\x00')
    data = bytearray(open(dst, 'rb').read())
    at = 0
    while data[at:at + 4] == b'PK\x03\x04':
        name_length = int.from_bytes(data[at + 26:at + 28], 'little')
        extra_length = int.from_bytes(data[at + 28:at + 30], 'little')
        size = int.from_bytes(data[at + 18:at + 22], 'little')
        data[at + 30 + name_length + 2:at + 30 + name_length + 4] = b'\x10\x00'
        at += 30 + name_length + extra_length + size
    open(dst, 'wb').write(bytes(data))
elif mode == 'unicode-path-field':
    # A name in the old DOS code page with Info-ZIP's Unicode path field
    # giving it in UTF-8, as Info-ZIP writes a name beyond ASCII on Windows.
    import zlib
    raw = 'xl/media/\u00dcbersicht.txt'.encode('cp437')
    placeholder = b'xl/media/Xbersicht.txt'
    field = b'\x01' + zlib.crc32(raw).to_bytes(4, 'little') + raw.decode('cp437').encode()
    write(parts)
    with zipfile.ZipFile(dst, 'a') as out:
        info = zipfile.ZipInfo(placeholder.decode(), (2024, 1, 1, 12, 0, 0))
        info.extra = (0x7075).to_bytes(2, 'little') + len(field).to_bytes(2, 'little') + field
        out.writestr(info, b'Gr\xf6\xdfe')
    data = open(dst, 'rb').read()
    open(dst, 'wb').write(data.replace(placeholder, raw))
elif mode.startswith('path-fields-'):
    # Two sheets beyond ASCII, each with a Unicode path field naming itself
    # or (swapped) the other; flag: stored in UTF-8 with the flag, cp437:
    # in the old DOS code page without it.
    import zlib
    swapped, flagged = 'swapped' in mode, mode.endswith('-flag')
    names = {'sheet1.xml': 'bl\u00e4tt1.xml', 'sheet2.xml': 'bl\u00e4tt2.xml'}
    def renamed(text):
        for old, new in names.items():
            text = text.replace(old.encode(), new.encode())
        return text
    renamed_parts = [(renamed(n.encode()).decode(), renamed(d)) for n, d in parts]
    sheets = ['xl/worksheets/' + n for n in names.values()]
    placeholder = {s: s.replace('\u00e4', 'X') for s in sheets}
    def field(name, other):
        raw = name.encode('utf-8' if flagged else 'cp437')
        f = b'\x01' + zlib.crc32(raw).to_bytes(4, 'little') + other.encode()
        return (0x7075).to_bytes(2, 'little') + len(f).to_bytes(2, 'little') + f
    with zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED) as out:
        for name, data in renamed_parts:
            stored = name
            info = zipfile.ZipInfo(name, (2024, 1, 1, 12, 0, 0))
            if name in sheets:
                other = sheets[1 - sheets.index(name)] if swapped else name
                info = zipfile.ZipInfo(name if flagged else placeholder[name], (2024, 1, 1, 12, 0, 0))
                info.extra = field(name, other)
            info.compress_type = zipfile.ZIP_DEFLATED
            out.writestr(info, data)
    if not flagged:
        data = open(dst, 'rb').read()
        for s in sheets:
            data = data.replace(placeholder[s].encode(), s.encode('cp437'))
        open(dst, 'wb').write(data)
elif mode.startswith('read-apart-'):
    # The sheets stored under names readers map to other entries (the
    # workbook names them as libzip reads them, in brackets):
    # field: sheet1 as the UTF-8 of blätt1.xml without the flag [blätt1.xml],
    #   sheet2 as blätt9.xml in code page 437 with a Unicode path field
    #   naming bl├ñtt1.xml [bl├ñtt1.xml], which zipfile reads sheet1 as;
    # flag: the same, sheet2 stored as bl├ñtt1.xml flagged, without a field;
    # fields: each in code page 437 with two fields, the first naming
    #   itself [blätt1.xml, blätt2.xml], the last the other sheet.
    import zlib
    how = mode[len('read-apart-'):]
    folder, mixed = 'xl/worksheets/', 'bl\u251c\u00f1tt1.xml'
    given = ['bl\u00e4tt1.xml', 'bl\u00e4tt2.xml' if how == 'fields' else mixed]
    def field(raw, name):
        raw = folder.encode() + raw
        f = b'\x01' + zlib.crc32(raw).to_bytes(4, 'little') + (folder + name).encode()
        return (0x7075).to_bytes(2, 'little') + len(f).to_bytes(2, 'little') + f
    # Each sheet's name bytes, flag and extra fields.
    if how == 'fields':
        raws = [n.encode('cp437') for n in given]
        stored = [(raws[k], False, field(raws[k], given[k]) + field(raws[k], given[1 - k]))
                  for k in range(2)]
    else:
        raw9 = 'bl\u00e4tt9.xml'.encode('cp437')
        stored = [(given[0].encode(), False, b''),
                  (mixed.encode(), True, b'') if how == 'flag'
                  else (raw9, False, field(raw9, mixed))]
    def renamed(text):
        for k in range(2):
            text = text.replace(b'sheet%d.xml' % (k + 1), given[k].encode())
        return text
    placeholder = lambda k: folder + str(k) * len(stored[k][0])
    with zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED) as out:
        for name, data in parts:
            info = zipfile.ZipInfo(name, (2024, 1, 1, 12, 0, 0))
            for k in range(2):
                if name == folder + 'sheet%d.xml' % (k + 1):
                    raw, flagged, extra = stored[k]
                    info = zipfile.ZipInfo(folder + raw.decode() if flagged else placeholder(k),
                                           (2024, 1, 1, 12, 0, 0))
                    info.extra = extra
            info.compress_type = zipfile.ZIP_DEFLATED
            out.writestr(info, renamed(data))
    data = open(dst, 'rb').read()
    for k, (raw, flagged, _) in enumerate(stored):
        if not flagged:
            data = data.replace(placeholder(k).encode(), folder.encode() + raw)
    open(dst, 'wb').write(data)
elif mode == 'zipfile-odd-times':
    # Times no clock gives (month 13, day 0, hour 25, minute 61), and folder
    # entries of no length, as some writers add them.
    times = [(2024, 13, 0, 25, 61, 62), (1980, 0, 0, 0, 0, 0), (2107, 15, 31, 31, 63, 62),
             (2024, 3, 31, 2, 30, 0)]
    with zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED) as out:
        for k, (name, data) in enumerate(parts + [('xl/media/', b''), ('docProps/', b'')]):
            info = zipfile.ZipInfo(name, times[k % len(times)])
            info.compress_type = zipfile.ZIP_STORED if name.endswith('/') else zipfile.ZIP_DEFLATED
            out.writestr(info, data)
elif mode == 'info-zip-latin1':
    # Info-ZIP in a C locale, a file name in Latin-1 stored as it is, a
    # folder entry of its own, and Info-ZIP's time and owner fields.
    folder = tempfile.mkdtemp(dir=os.path.dirname(dst))
    for name, data in parts + [('xl/media/bild_\xe4.bin', b'\x00\x01')]:
        path = os.path.join(folder.encode(), name.encode('latin-1'))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
    names = [n.encode() for n, _ in parts] + [b'xl/media', b'xl/media/bild_\xe4.bin']
    subprocess.run(['zip', '-q', os.path.abspath(dst).encode(), *names], cwd=folder, check=True,
                   env=dict(os.environ, LC_ALL='C'))
    shutil.rmtree(folder)
elif mode == 'names':
    print('\n'.join(name for name, _ in parts))
elif mode == 'headers':
    # What each entry's headers hold as stored, a line each in the central
    # directory's order: its name's bytes, then for the central record and
    # the local header the UTF-8 flag, the time and date fields and the
    # extra fields (but the 64-bit extension, which a writer makes for its
    # own offsets), a malformed rest of a block left out.
    import struct
    def fields(block):
        out, at = [], 0
        while at + 4 <= len(block):
            kind, size = struct.unpack('<HH', block[at:at + 4])
            if at + 4 + size > len(block):
                break
            if kind != 1:
                out.append('%04x:%s' % (kind, block[at + 4:at + 4 + size].hex()))
            at += 4 + size
        return ','.join(out)
    data = open(dst, 'rb').read()
    with zipfile.ZipFile(dst) as z:
        for i in z.infolist():
            raw = i.orig_filename.encode('utf-8' if i.flag_bits & 0x800 else 'cp437')
            at = i.header_offset
            flags, time, date = struct.unpack('<H2xHH', data[at + 6:at + 14])
            name_length, extra_length = struct.unpack('<HH', data[at + 26:at + 30])
            local = data[at + 30 + name_length:at + 30 + name_length + extra_length]
            print(raw.hex(), i.flag_bits & 0x800, i.date_time, fields(i.extra),
                  '| local', flags & 0x800, time, date, fields(local))
elif mode.startswith('order-'):
    rng = random.Random(int(mode[6:]))
    last = [p for p in parts if p[0] == 'xl/workbook.xml' or p[0].startswith('xl/worksheets/')]
    first = [p for p in parts if p not in last]
    rng.shuffle(first)
    rng.shuffle(last)
    write(first + last)
elif mode == 'info-zip':
    info_zip()
elif mode == 'info-zip-descriptors':
    info_zip('-fd')
elif mode == 'info-zip-stored':
    info_zip('-0')
elif mode == 'info-zip-non-ascii':
    info_zip(extra_file=('xl/media/Übersicht_ä.txt', 'Größe'.encode()))
elif mode == 'check':
    # The saved file as other readers read it: every entry sound, the
    # names in order, and the cell written.
    with zipfile.ZipFile(dst) as z:
        bad = z.testzip()
        if bad is not None:
            sys.exit('zipfile: bad entry ' + bad)
        for info in z.infolist():
            z.read(info)
        print('\n'.join(i.filename for i in z.infolist()))
    import openpyxl
    wb = openpyxl.load_workbook(dst, data_only=True)
    print('AD3=' + repr(wb['variable_input_result']['AD3'].value))
else:
    sys.exit('unknown mode ' + mode)
)PY";

// Runs a shell command: its exit status, what it printed into out; where it
// failed, the command, its status and what it said on stderr.
int run_command(const std::string& command, std::string& out) {
  const test::Ran ran = test::run_shell(command);
  out = ran.status == 0 ? ran.out : std::string(test::ran_well(ran).message());
  return ran.status;
}

bool have(const std::string& program) {
  return !test::find_program(program).empty();
}

// Names of a zip's entries as libzip reads them, in order.
std::vector<std::string> names_of(const std::vector<char>& bytes) {
  std::vector<std::string> names;
  for (const auto& [name, content] : test::unzip(bytes)) names.push_back(name);
  return names;
}

std::string lines(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += n + "\n";
  return s;
}

// The writers' script in a folder of the test's own, beside the template
// the writers start from.
class WorkbookWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    KELO_SKIP_IF_MISSING(test::missing_python("openpyxl"));
    std::ofstream(script) << kWriters;
    base = test::make_template(folder.path(), "Template_calc_v_german_80.xlsx");
  }
  // The script in mode on src and dst (a file's own modes: on file); its
  // exit status, what it printed into out.
  int run(const std::string& mode, const fs::path& src, const fs::path& dst, std::string& out) {
    return run_command(py + " '" + script.string() + "' " + mode + " '" + src.string() + "' '" +
                           dst.string() + "'",
                       out);
  }
  int run(const std::string& mode, const fs::path& file, std::string& out) {
    return run(mode, file, file, out);
  }

  // The Python that has openpyxl: the system's, which scripts/setup gives
  // it, where another stands first on the path.
  const std::string py = test::python_for("openpyxl").python;
  test::TempFolder folder;
  const fs::path script = folder.path() / "writers.py";
  fs::path base;
};

// One writer's archive: a mode of the script, or a shipped template's file
// name.
struct Writer {
  std::string writer;
  bool shipped = false;
};

void PrintTo(const Writer& w, std::ostream* os) {
  *os << w.writer;
}

// Every writer tried, each a case of its own, so that ctest spreads them over
// the cores. A new writer is a mode of the script and a line here.
std::vector<Writer> writers() {
  std::vector<Writer> cases = {{"openpyxl"},
                               {"zipfile-deflated"},
                               {"zipfile-stored"},
                               {"zipfile-descriptors"},
                               {"zipfile-zip64"},
                               {"zipfile-lying-local-extra"},
                               {"info-zip"},
                               {"info-zip-descriptors"},
                               {"info-zip-stored"},
                               {"info-zip-non-ascii"},
                               {"info-zip-latin1"},
                               {"unicode-path-field"},
                               {"zipfile-odd-times"},
                               {"zipfile-many-fields"},
                               {"path-fields-own-flag"},
                               {"path-fields-own-cp437"}};
  for (int seed = 1; seed <= 8; ++seed) cases.push_back({"order-" + std::to_string(seed)});
  for (const auto& entry : fs::directory_iterator(fs::path(KELO_SOURCE_DATA_DIR) / "templates"))
    if (entry.path().extension() == ".xlsx") cases.push_back({entry.path().filename(), true});
  return cases;
}

class ArchivesAsRealWritersWriteThem : public WorkbookWriters,
                                       public ::testing::WithParamInterface<Writer> {};

TEST_P(ArchivesAsRealWritersWriteThem, SaveAndOpenAgain) {
  const Writer& c = GetParam();
  std::string out;
  const bool info_zip = have("zip");
  const bool unzip = have("unzip");
  if (!unzip)
    test::skip_and_go_on(*test::missing_program("unzip", "unzip") +
                         ": the saved files are not tested with it");
  SCOPED_TRACE(c.writer);
  if (c.writer.starts_with("info-zip") && !info_zip) {
    test::skip_and_go_on(*test::missing_program("zip", "zip") + ": " + c.writer + " is not tried");
    return;
  }
  const fs::path file = folder.path() / ("in-" + c.writer + ".xlsx");
  if (c.shipped) {
    fs::copy_file(fs::path(KELO_SOURCE_DATA_DIR) / "templates" / c.writer, file);
  } else {
    ASSERT_EQ(run(c.writer, base, file, out), 0) << out;
  }
  const std::vector<char> input = test::file_bytes(file);
  const std::vector<std::string> input_names = names_of(input);
  // The names as zipfile reads them, which differ from libzip's where a
  // name is neither ASCII nor flagged.
  std::string zipfile_names;
  ASSERT_EQ(run("names", file, zipfile_names), 0) << zipfile_names;
  std::string input_headers, input_listing;
  ASSERT_EQ(run("headers", file, input_headers), 0) << input_headers;
  if (unzip) {
    ASSERT_EQ(run_command("unzip -Z1 '" + file.string() + "'", input_listing), 0);
  }
  const std::string sheet = c.shipped && c.writer.find("transient") != std::string::npos
                                ? "fixed_input"
                                : "variable_input_result";
  {
    WorkbookOpening opened = Workbook::open(file.string());
    ASSERT_EQ(opened.problem, WorkbookProblem::kNone) << opened.detail;
    ASSERT_EQ(opened.workbook->select_sheet(sheet), SheetSelection::kSelected);
    opened.workbook->write_number(3, 30, 4711.25);
    std::string error;
    ASSERT_EQ(opened.workbook->save_if_unchanged(error), Workbook::SaveOutcome::kSaved) << error;
  }
  const std::vector<char> saved = test::file_bytes(file);
  // The program opens what it saved, with the value written.
  {
    WorkbookOpening again = Workbook::open(file.string());
    ASSERT_EQ(again.problem, WorkbookProblem::kNone) << again.detail;
    ASSERT_EQ(again.workbook->select_sheet(sheet), SheetSelection::kSelected);
    const CellValue v = again.workbook->read(3, 30);
    EXPECT_EQ(v.kind, CellKind::kNumber);
    EXPECT_EQ(v.number, 4711.25);
  }
  // Every entry in the input's order; every header as its central record
  // says, with no data descriptor.
  EXPECT_EQ(lines(names_of(saved)), lines(input_names));
  for (const test::ZipRecord& r : test::zip_records(saved)) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.local_flags, r.central_flags);
    EXPECT_EQ(r.central_flags & 0x0008, 0);
    EXPECT_EQ(r.local_method, r.central_method);
    EXPECT_TRUE(r.descriptor.empty());
  }
  // Kept parts keep their data as they are stored.
  const auto input_records = test::zip_records(input);
  for (const test::ZipRecord& r : test::zip_records(saved)) {
    for (const test::ZipRecord& i : input_records)
      if (i.name == r.name && i.name.find("sheet") == std::string::npos &&
          i.name != "xl/workbook.xml") {
        EXPECT_EQ(r.data, i.data) << r.name;
        EXPECT_EQ(r.central_method, i.central_method) << r.name;
      }
  }
  // Other readers read it whole.
  if (sheet == "variable_input_result") {
    ASSERT_EQ(run("check", base, file, out), 0) << out;
    EXPECT_EQ(out, zipfile_names + "AD3=4711.25\n");
  }
  if (unzip) {
    EXPECT_EQ(run_command("unzip -tqq '" + file.string() + "'", out), 0) << out;
    // Info-ZIP, which takes Unicode path fields, lists the names it did.
    EXPECT_EQ(run_command("unzip -Z1 '" + file.string() + "'", out), 0);
    EXPECT_EQ(out, input_listing);
  }
  // Every entry keeps what its headers held as stored: its name's bytes,
  // the UTF-8 flag, its time and date, its extra fields.
  ASSERT_EQ(run("headers", file, out), 0) << out;
  EXPECT_EQ(out, input_headers);
}

INSTANTIATE_TEST_SUITE_P(WorkbookWriters, ArchivesAsRealWritersWriteThem,
                         ::testing::ValuesIn(writers()),
                         [](const ::testing::TestParamInfo<Writer>& info) {
                           std::string name = info.param.writer;
                           for (char& ch : name)
                             if (std::isalnum(static_cast<unsigned char>(ch)) == 0) ch = '_';
                           return name;
                         });

// Sheets whose Unicode path fields name each other's entries: a reader that
// takes the fields (libzip; Info-ZIP for names without the UTF-8 flag) reads
// one sheet where a reader that does not (Python's zipfile, and the programs
// built on it) reads the other.
// Refused at opening, the file byte for byte; with each field naming its
// own entry, the same archive opens (and saves, above).
TEST_F(WorkbookWriters, SheetsThatUnicodePathFieldsSwapAreRefused) {
  std::string out;
  // Each entry's name as zipfile reads it.
  const auto zipfile_names = [&](const fs::path& file) {
    std::string names;
    EXPECT_EQ(run("names", file, names), 0) << names;
    return names;
  };
  for (const std::string writer : {"path-fields-swapped-flag", "path-fields-swapped-cp437",
                                   "path-fields-own-flag", "path-fields-own-cp437"}) {
    SCOPED_TRACE(writer);
    const fs::path file = folder.path() / (writer + ".xlsx");
    ASSERT_EQ(run(writer, base, file, out), 0) << out;
    const std::vector<char> input = test::file_bytes(file);
    // libzip, as the tests read archives, takes the fields.
    const std::string libzip_names = lines(names_of(input));
    const WorkbookOpening o = Workbook::open(file.string());
    if (writer.find("swapped") == std::string::npos) {
      EXPECT_EQ(libzip_names, zipfile_names(file));
      EXPECT_EQ(o.problem, WorkbookProblem::kNone) << o.detail;
      continue;
    }
    // The readers do read two ways.
    EXPECT_NE(libzip_names, zipfile_names(file));
    EXPECT_FALSE(o.workbook);
    EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
    EXPECT_EQ(o.archive_fault, ArchiveFault::kNamesReadApart);
    EXPECT_EQ(test::file_bytes(file), input);
  }
}

// The sheets stored under names readers map to other entries, as the
// writer's read-apart modes make them: zipfile takes the name the workbook
// gives sheet2 for sheet1 (a Unicode path field naming what zipfile reads
// sheet1 as; the same name flagged, without a field), or unzip takes each
// sheet's name for the other's (two fields in a header, libzip taking the
// first). The reader named reads them apart; the program refuses them at
// opening as read in more than one way, the file byte for byte.
TEST_F(WorkbookWriters, SheetsReadersMapToOtherEntriesAreRefused) {
  const bool unzip = have("unzip");
  if (!unzip)
    test::skip_and_go_on(*test::missing_program("unzip", "unzip") +
                         ": two fields in a header are not shown read apart");
  std::string out;
  for (const auto& [writer, reader] :
       {std::pair{"read-apart-field", "zipfile"}, std::pair{"read-apart-flag", "zipfile"},
        std::pair{"read-apart-fields", "unzip"}}) {
    SCOPED_TRACE(writer);
    const fs::path file = folder.path() / (std::string(writer) + ".xlsx");
    ASSERT_EQ(run(writer, base, file, out), 0) << out;
    const std::vector<char> input = test::file_bytes(file);
    // The names as the reader lists them, in the central directory's order.
    const bool by_zipfile = reader == std::string("zipfile");
    if (by_zipfile || unzip) {
      ASSERT_EQ(by_zipfile ? run("names", file, out)
                           : run_command("LC_ALL=C.UTF-8 unzip -Z1 '" + file.string() + "'", out),
                0)
          << out;
      std::vector<std::string> names;
      std::istringstream in(out);
      for (std::string line; std::getline(in, line);)
        names.push_back(by_zipfile ? line : test::from_unzip_listing(line));
      EXPECT_TRUE(test::reads_apart(names_of(input), names)) << out;
    }
    const WorkbookOpening o = Workbook::open(file.string());
    EXPECT_FALSE(o.workbook);
    EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
    EXPECT_EQ(o.archive_fault, ArchiveFault::kNamesReadApart);
    EXPECT_EQ(test::file_bytes(file), input);
  }
}

}  // namespace
}  // namespace kelo::platform
