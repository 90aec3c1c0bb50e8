// Saving a printout as a PDF file: a save that fails keeps the old file
// whole and says so once, naming the file and the reason; a read-only file
// is refused before anything is drawn; a crash at the rename leaves the old
// or the new file; and every print into a file asks for its name.

#include <sys/stat.h>

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/safe_file.h"
#include "print/delivery.h"
#include "print/print_entries.h"
#include "print/print_windows.h"
#include "print_fixture.h"
#include "support/file_faults.h"
#include "support/syscall_faults.h"
#include "support/system_reasons.h"
#include "support/temp_env.h"
#include "support/user_namespace.h"

namespace kelo::print {
namespace {

namespace fs = std::filesystem;

mode_t mode_of(const std::string& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  return st.st_mode & 07777;
}

class PdfSave : public test::PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    run_transient();
    Printout p = draw_printout(4);
    ASSERT_FALSE(p.abandoned);
    doc_ = std::move(p.document);
  }
  void TearDown() override {
    platform::set_replace_hook(nullptr);
    QPrinter& printer = app_printer();
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
    PrintFixture::TearDown();
  }

  // A PDF of one short portrait sheet at file; returns its bytes.
  static std::string old_pdf(const std::string& file) {
    platform::Document old;
    platform::Canvas& c = old.new_sheet(platform::Orientation::kPortrait);
    c.CurrentX = 900;
    c.CurrentY = 450;
    c.Print("old sheet");
    EXPECT_TRUE(bool(platform::write_pdf(old, file)));
    return test::read_bytes(file);
  }

  // The file chooser answers with answers in turn (nothing once they are
  // used up) and keeps what it was asked.
  void choose(std::vector<std::optional<std::string>> answers) {
    answers_ = std::move(answers);
    shell::set_file_chooser([this](const shell::FileChoice& c) -> std::optional<std::string> {
      asked_.push_back(c);
      if (answers_.empty()) return std::nullopt;
      std::optional<std::string> a = answers_.front();
      answers_.erase(answers_.begin());
      return a;
    });
  }

  platform::Document doc_;
  std::vector<std::optional<std::string>> answers_;
  std::vector<shell::FileChoice> asked_;
};

TEST(PdfBytes, OnlyAWholeFileCountsAsComplete) {
  struct Case {
    const char* bytes;
    bool complete;
  };
  for (const Case& c :
       {Case{"%PDF-1.4\n1 0 obj\n%%EOF", true}, Case{"%PDF-1.4\n%%EOF\n", true},
        Case{"%PDF-1.4\n%%EOF\r\n", true}, Case{"%PDF-1.4\n%%EOF\r", true}, Case{"", false},
        Case{"%PDF-1.4\n1 0 obj\n<<", false}, Case{"%PDF-1.4\n%%EOF\n\n", false},
        Case{"PDF-1.4\n%%EOF\n", false}, Case{"%PDF-%EOF", false}}) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(platform::is_complete_pdf(c.bytes), c.complete);
  }
}

// A full disk while a good PDF is replaced: the failure comes back with
// its reason, the old PDF stays byte for byte, no temporary file is left,
// and the save command shows one message naming the file and the reason.
TEST_F(PdfSave, AFullDiskKeepsTheOldPdfAndSaysWhy) {
  const std::string file = path("report.pdf");
  const std::string old = old_pdf(file);
  const fs::path folder = fs::path(file).parent_path();
  {
    test::FileSizeLimit full(1024);
    const platform::PdfWritten written = platform::write_pdf(doc_, file);
    EXPECT_EQ(written.problem, platform::PdfWritten::Problem::kFile);
    EXPECT_EQ(written.file.error_number, EFBIG);
  }
  EXPECT_EQ(test::read_bytes(file), old);
  EXPECT_EQ(test::folder_names(folder), std::vector<std::string>{"report.pdf"});

  struct Language {
    int16_t ui;
    const char* text;
    const char* title;
    const char* reason;
  };
  frm_print_preview preview(draw_printout(4));
  for (const Language& l : {Language{1, "Die PDF-Datei konnte nicht geschrieben werden:\r\n   ",
                                     "PDF-Datei", "Die Datei ist zu groß."},
                            Language{2, "The PDF file could not be written:\r\n   ", "PDF file",
                                     "The file is too large."}}) {
    SCOPED_TRACE(l.ui);
    model::language().UI_language = l.ui;
    host_->messages.clear();
    choose({file});
    {
      test::FileSizeLimit full(1024);
      preview.mPdf_Click();
    }
    ASSERT_EQ(host_->messages.size(), 1U);
    EXPECT_EQ(host_->messages[0].text, l.text + file + "\r\n" + l.reason);
    EXPECT_EQ(host_->messages[0].title, l.title);
    EXPECT_EQ(host_->messages[0].style, mb::kOk + mb::kCritical);
    EXPECT_EQ(test::read_bytes(file), old);
    EXPECT_EQ(test::folder_names(folder), std::vector<std::string>{"report.pdf"});
  }
}

// The reasons as the system gives them at the save's last step (the rename
// over the file), and a name that holds no regular file (a named pipe in the
// file's place): the message words each in the interface language, and the
// old PDF stays.
TEST_F(PdfSave, EveryReasonIsWordedInTheInterfaceLanguage) {
  const std::string file = path("report.pdf");
  const std::string old = old_pdf(file);
  frm_print_preview preview(draw_printout(4));
  const auto message = [](int16_t language, const std::string& at, std::string reason) {
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    return (language == 1 ? "Die PDF-Datei konnte nicht geschrieben werden:\r\n   "
                          : "The PDF file could not be written:\r\n   ") +
           at + "\r\n" + reason + ".";
  };
  for (const test::SystemReason& r : test::kSystemReasons) {
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::to_string(r.error) + "/" + std::to_string(language));
      test::ChildText said;
      const int code = test::run_in_child([&] {
        model::language().UI_language = language;
        host_->messages.clear();
        choose({file});
        if (!test::fail_system_calls({SYS_rename, SYS_renameat, SYS_renameat2}, r.error)) return 3;
        preview.mPdf_Click();
        for (const auto& m : host_->messages) said.send(m.text + "|");
        return 0;
      });
      ASSERT_EQ(code, 0);
      EXPECT_EQ(said.received(),
                message(language, file, language == 1 ? r.german : r.english) + "|");
      EXPECT_EQ(test::read_bytes(file), old);
    }
  }

  const std::string pipe = path("pipe.pdf");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  for (const int16_t language : {1, 2}) {
    host_->messages.clear();
    model::language().UI_language = language;
    choose({pipe});
    preview.mPdf_Click();
    ASSERT_EQ(host_->messages.size(), 1U);
    EXPECT_EQ(host_->messages[0].text,
              message(language, pipe,
                      language == 1 ? "unter dem Namen steht keine gewöhnliche Datei"
                                    : "no regular file has that name"));
  }
  EXPECT_TRUE(fs::is_fifo(pipe));

  // The drawing's own failures.
  using Problem = platform::PdfWritten::Problem;
  EXPECT_EQ(platform::pdf_failure_sentence({Problem::kNotDrawn, {}}, true),
            "Das PDF konnte nicht gezeichnet werden.");
  EXPECT_EQ(platform::pdf_failure_sentence({Problem::kNotDrawn, {}}, false),
            "The PDF could not be drawn.");
  EXPECT_EQ(platform::pdf_failure_sentence({Problem::kIncomplete, {}}, true),
            "Das gezeichnete PDF ist unvollständig.");
  EXPECT_EQ(platform::pdf_failure_sentence({Problem::kIncomplete, {}}, false),
            "The PDF drawn is incomplete.");
}

// A process killed just before or just after the rename leaves a whole
// PDF at the target: the old one or the new one, never none.
TEST_F(PdfSave, ACrashAtTheRenameLeavesTheOldOrTheNewPdf) {
  KELO_SKIP_IF_MISSING(test::pdftotext_missing());
  for (const std::string step : {"written", "renamed"}) {
    SCOPED_TRACE(step);
    const std::string file = path((step + ".pdf").c_str());
    const std::string old = old_pdf(file);
    const int code = test::run_in_child([&] {
      platform::set_replace_hook([&](std::string_view s, const std::string&, const std::string&) {
        if (s == step) ::_exit(42);
      });
      return bool(platform::write_pdf(doc_, file)) ? 0 : 1;
    });
    EXPECT_EQ(code, 42);
    const std::string now = test::read_bytes(file);
    if (step == "written") {
      EXPECT_EQ(now, old);
    } else {
      EXPECT_NE(now, old);
      EXPECT_TRUE(platform::is_complete_pdf(now));
      const std::vector<test::PdfPage> pages = test::read_pdf(file);
      ASSERT_EQ(pages.size(), 1U);
      EXPECT_GT(pages[0].width, pages[0].height);
    }
  }
}

// What a killed save of a PDF left beside it goes with the next save of that
// PDF, once ten minutes old; a younger one may be another instance's save in
// progress, and another PDF's is not this save's to remove.
TEST_F(PdfSave, TheNextSaveRemovesWhatAKilledSaveLeft) {
  const std::string file = path("killed.pdf");
  const fs::path folder = fs::path(file).parent_path();
  old_pdf(file);
  ASSERT_EQ(
      test::run_in_child([&] {
        platform::set_replace_hook([](std::string_view s, const std::string&, const std::string&) {
          if (s == "written") ::_exit(42);
        });
        return bool(platform::write_pdf(doc_, file)) ? 0 : 1;
      }),
      42);
  const std::vector<std::string> killed = platform::leftover_temp_files(file);
  ASSERT_EQ(killed.size(), 1U);
  const auto ago = [](int minutes) {
    return fs::file_time_type::clock::now() - std::chrono::minutes(minutes);
  };
  const fs::path young = folder / ".killed.pdf.kelo-Yo9ng1";
  const fs::path other = folder / ".other.pdf.kelo-Ab12Cd";
  const fs::path users = folder / "killed.pdf.Ab12Cd";
  for (const fs::path& p : {young, other, users}) test::write_bytes(p, "%PDF-");
  fs::last_write_time(killed.front(), ago(11));
  fs::last_write_time(young, ago(9));
  fs::last_write_time(other, ago(11));
  fs::last_write_time(users, ago(11));
  ASSERT_TRUE(bool(platform::write_pdf(doc_, file)));
  EXPECT_EQ(test::folder_names(folder),
            (std::vector<std::string>{".killed.pdf.kelo-Yo9ng1", ".other.pdf.kelo-Ab12Cd",
                                      "killed.pdf", "killed.pdf.Ab12Cd"}));
}

// A symbolic link chosen as the PDF that names no file yet: that file is
// created and the link stays. Where the file's folder is missing, the save
// fails with a message naming that folder, and nothing is written.
TEST_F(PdfSave, ADanglingLinkGetsTheFileItNames) {
  KELO_SKIP_IF_MISSING(test::pdftotext_missing());
  const fs::path folder = fs::path(path("x.pdf")).parent_path();
  fs::create_directories(folder / "Berichte");
  const fs::path link = folder / "link.pdf";
  fs::create_symlink("Berichte/neu.pdf", link);
  ASSERT_TRUE(bool(platform::write_pdf(doc_, link.string())));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test::read_pdf((folder / "Berichte" / "neu.pdf").string()).size(), 1U);

  const fs::path astray = folder / "astray.pdf";
  fs::create_symlink("weg/neu.pdf", astray);
  model::language().UI_language = 2;
  choose({astray.string()});
  frm_print_preview preview(draw_printout(4));
  preview.mPdf_Click();
  ASSERT_EQ(host_->messages.size(), 1U);
  EXPECT_EQ(host_->messages[0].text, "The PDF file could not be written:\r\n   " + astray.string() +
                                         "\r\nThe folder\r\n   " + (folder / "weg").string() +
                                         "\r\nis missing.");
  host_->messages.clear();
  model::language().UI_language = 1;
  choose({astray.string()});
  preview.mPdf_Click();
  ASSERT_EQ(host_->messages.size(), 1U);
  EXPECT_EQ(host_->messages[0].text, "Die PDF-Datei konnte nicht geschrieben werden:\r\n   " +
                                         astray.string() + "\r\nDer Ordner\r\n   " +
                                         (folder / "weg").string() + "\r\nfehlt.");
  EXPECT_TRUE(fs::is_symlink(astray));
  EXPECT_EQ(test::folder_names(folder),
            (std::vector<std::string>{"Berichte", "astray.pdf", "link.pdf"}));
}

// A PDF without write permission (mode 0444, which binds root too) is
// refused before the PDF is drawn and stays as it was; a writable PDF is
// replaced and keeps its mode.
TEST_F(PdfSave, ReadOnlyPdfsAreRefusedAndAReplacedPdfKeepsItsMode) {
  KELO_SKIP_IF_MISSING(test::pdftotext_missing());
  std::vector<std::string> steps;
  platform::set_replace_hook(
      [&](std::string_view s, const std::string&, const std::string&) { steps.emplace_back(s); });
  const std::string file = path("locked.pdf");
  const std::string old = old_pdf(file);
  steps.clear();
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  EXPECT_FALSE(bool(platform::write_pdf(doc_, file)));

  model::language().UI_language = 1;
  choose({file});
  frm_print_preview preview(draw_printout(4));
  preview.mPdf_Click();
  ASSERT_EQ(host_->messages.size(), 1U);
  EXPECT_EQ(host_->messages[0].text,
            "Die PDF-Datei ist schreibgesch\u00fctzt und wurde nicht ersetzt:\r\n   " + file);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(test::read_bytes(file), old);
  EXPECT_EQ(mode_of(file), 0444U);
  EXPECT_EQ(test::folder_names(fs::path(file).parent_path()),
            std::vector<std::string>{"locked.pdf"});

  const std::string shared_pdf = path("shared.pdf");
  old_pdf(shared_pdf);
  ASSERT_EQ(::chmod(shared_pdf.c_str(), 0640), 0);
  ASSERT_TRUE(bool(platform::write_pdf(doc_, shared_pdf)));
  EXPECT_EQ(mode_of(shared_pdf), 0640U);
  EXPECT_EQ(test::read_pdf(shared_pdf).size(), 1U);
}

// Another user's PDF (0644) in a folder everyone may write is refused as
// read-only for this user and stays as it was. Only root can make a file
// of another user here.
TEST_F(PdfSave, AnotherUsersPdfIsRefusedAndStaysAsItWas) {
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to become another user";
  test::SharedTempDir shared;
  const std::string foreign = (shared.path() / "foreign.pdf").string();
  const std::string old = old_pdf(foreign);
  ASSERT_EQ(::chmod(foreign.c_str(), 0644), 0);
  const int code = test::run_as_other_user([&] {
    if (!platform::is_read_only_file(foreign)) return 2;
    return bool(platform::write_pdf(doc_, foreign)) ? 0 : 1;
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(test::read_bytes(foreign), old);
  EXPECT_EQ(test::folder_names(shared.path()), std::vector<std::string>{"foreign.pdf"});
}

// Another user's PDF in a shared folder with the sticky bit, which this
// user may write but not replace (the folder lets only its owner and the
// file's owner do that): refused before the PDF is drawn, saying why and
// what to do in the interface language; the PDF stays as it was. So too
// under `unshare -r` (root of a user namespace of its own, by root or by
// a user who owns neither), whose CAP_FOWNER the kernel lets stand in only
// for owners the namespace maps.
TEST_F(PdfSave, APdfTheStickyBitKeepsFromUsIsRefusedAndSaysWhatToDo) {
  if (!test::running_as_root())
    GTEST_SKIP() << "needs root to become a member of the PDF's group other than its owner";
  const bool unshared = test::user_namespaces_can_be_made();
  constexpr uid_t kFolderOwner = 65530, kOwner = 65532, kMember = 65533;
  constexpr gid_t kGroup = 65531;
  struct Case {
    const char* who;
    uid_t as;
    const char* map;  // of users and groups in a namespace of its own; none where null
    mode_t folder_mode;
    uid_t folder_owner;
    mode_t file_mode;  // writable for those the namespace does not map
  };
  const Case cases[] = {
      {"another member", kMember, nullptr, 03770, 0, 0664},
      {"another user in a namespace of their own", kMember, "0 65533 1", 01777, kFolderOwner, 0666},
      {"root in a namespace of its own", 0, "0 0 1", 01777, kFolderOwner, 0666},
  };
  frm_print_preview preview(draw_printout(4));
  for (const Case& c : cases) {
    if (c.map != nullptr && !unshared) continue;
    test::SharedTempDir shared;
    const fs::path folder = shared.path() / "team";
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), c.folder_owner, kGroup), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
    const std::string file = (folder / "report.pdf").string();
    const std::string old = old_pdf(file);
    ASSERT_EQ(::chown(file.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.file_mode), 0);
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::string(c.who) + "/" + std::to_string(language));
      test::ChildText said;
      const std::function<int()> save = [&] {
        std::vector<std::string> steps;
        platform::set_replace_hook([&](std::string_view s, const std::string&, const std::string&) {
          steps.emplace_back(s);
        });
        model::language().UI_language = language;
        host_->messages.clear();
        choose({file});
        preview.mPdf_Click();
        for (const auto& m : host_->messages) said.send(m.text + "|");
        return steps.empty() ? 0 : 1;
      };
      const int code = test::run_in_child([&] {
        if (c.as != 0 && !test::become_user(c.as, c.as, {kGroup})) return 3;
        return c.map != nullptr ? test::run_in_user_namespace(c.map, c.map, save) : save();
      });
      EXPECT_EQ(code, 0);
      EXPECT_EQ(said.received(),
                language == 1 ? "Die PDF-Datei wurde nicht ersetzt:\r\n   " + file +
                                    "\r\nDer Ordner erlaubt nur seinem Besitzer und dem Besitzer "
                                    "der Datei, sie zu ersetzen. Bitte speichern Sie das PDF unter "
                                    "einem anderen Namen oder in einem eigenen Ordner.|"
                              : "The PDF file was not replaced:\r\n   " + file +
                                    "\r\nThe folder lets only its owner and the file's owner "
                                    "replace the file. Please save the PDF under another name or "
                                    "in a folder of your own.|");
      EXPECT_EQ(test::read_bytes(file), old);
      EXPECT_EQ(test::folder_names(folder), std::vector<std::string>{"report.pdf"});
    }
  }
  if (!unshared)
    GTEST_SKIP() << "this system makes no user namespaces (switched off, or refused here): the "
                    "cases in one did not run";
}

// Once the printer dialog set the printer to print into a file, each print
// asks for the file name (starting with the printer's), with the overwrite
// question, and saves through the same checked save; a cancel prints
// nothing.
TEST_F(PdfSave, PrintingIntoAFileAsksForTheNameEveryTime) {
  KELO_SKIP_IF_MISSING(test::pdftotext_missing());
  std::vector<std::string> replaced;
  platform::set_replace_hook([&](std::string_view s, const std::string&, const std::string& t) {
    if (s == "renamed") replaced.push_back(t);
  });
  const std::string home_pdf = path("Kelo.pdf");
  shell::set_modal_runner([&](QDialog& d) {
    if (qobject_cast<QPrintDialog*>(&d) == nullptr) return 0;
    // What choosing "Print to File" in the dialog leaves in the printer.
    app_printer().setOutputFormat(QPrinter::PdfFormat);
    app_printer().setOutputFileName(QString::fromStdString(home_pdf));
    return static_cast<int>(QDialog::Accepted);
  });
  const std::string first = path("first.pdf");
  choose({first, first, std::nullopt});
  frm_print_preview preview(draw_printout(4));
  preview.mDruckereinrichtung_Click();
  preview.mPrint_Click();
  model::print_control().Print_kind = 4;
  model::print_control().Druckvorschau = 2;
  EXPECT_EQ(show_print_select(nullptr), PrintoutEnd::kDone);

  ASSERT_EQ(asked_.size(), 3U);
  EXPECT_EQ(asked_[0].file_name, home_pdf);
  EXPECT_EQ(asked_[1].file_name, first);
  EXPECT_EQ(asked_[2].file_name, first);
  for (const shell::FileChoice& c : asked_) {
    EXPECT_TRUE(c.confirm_overwrite);
    EXPECT_EQ(c.default_suffix, "pdf");
  }
  EXPECT_EQ(replaced, (std::vector<std::string>{first, first}));
  EXPECT_FALSE(fs::exists(home_pdf));
  EXPECT_EQ(test::read_pdf(first).size(), 1U);
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(model::print_control().Print_output, 2);

  // A read-only file chosen there is refused as in "save as PDF".
  ASSERT_EQ(::chmod(first.c_str(), 0444), 0);
  const std::string before = test::read_bytes(first);
  choose({first});
  preview.mPrint_Click();
  ASSERT_EQ(host_->messages.size(), 1U);
  EXPECT_EQ(host_->messages[0].text,
            "The PDF file is read-only and was not replaced:\r\n   " + first);
  EXPECT_EQ(test::read_bytes(first), before);
}

// The real file dialog: the PDF saves ask before replacing a file, the
// other save dialogs (the path dialog's) take an existing name as before.
TEST_F(PdfSave, ThePdfDialogAsksBeforeReplacingAFile) {
  const test::TempEnv dialog_state;  // the real dialog keeps its state in the settings folder
  struct Seen {
    bool shown = false;
    bool confirms = false;
    QString selected;
  } seen;
  shell::set_modal_runner([&](QDialog& d) {
    auto* dialog = qobject_cast<QFileDialog*>(&d);
    if (dialog == nullptr) return 0;
    seen.shown = true;
    seen.confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    seen.selected = dialog->selectedFiles().value(0);
    return static_cast<int>(QDialog::Rejected);
  });
  app_printer().setOutputFormat(QPrinter::PdfFormat);
  app_printer().setOutputFileName(QString::fromStdString(path("Kelo.pdf")));
  deliver_to_printer(doc_, 4, nullptr);
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(seen.confirms);
  EXPECT_EQ(seen.selected.toStdString(), path("Kelo.pdf"));
  EXPECT_FALSE(fs::exists(path("Kelo.pdf")));

  seen = {};
  shell::FileChoice other;
  other.folder = fs::path(path("x")).parent_path().string();
  other.file_name = "kelo02.mdb";
  EXPECT_EQ(shell::choose_save_file(other), std::nullopt);
  EXPECT_TRUE(seen.shown);
  EXPECT_FALSE(seen.confirms);
  EXPECT_TRUE(host_->messages.empty());
}

}  // namespace
}  // namespace kelo::print
