#include <QMenu>
#include <QPixmap>
#include <QRadioButton>
#include "shell/frm_languageselect.h"
#include "shell/frm_prog_config.h"
#include "shell/frm_select_path.h"
#include "shell/frm_info_kelo.h"
#include "shell_fixture.h"
namespace kelo::test {
TEST_F(ShellTest, Shot) {
  if (!getenv("KELO_SHOT")) GTEST_SKIP();
  model::language().UI_language = 2;
  shell::fill_title_strings();
  shell::set_current_titles();
  model::session().Decimal_separator_mode = 2;
  model::settings().Path_dialog_mode = 2;
  model::settings().Calc_data_db_path = "/data/kelo01.mdb";
  shell::FrmProgConfig a; a.show();
  shell::FrmLanguageselect b; b.Option1->setChecked(true); b.show();
  shell::FrmSelectPath c; c.show();
  shell::FrmInfoKelo d; d.show();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  a.grab().save("/tmp/kelo_run/config.png");
  b.grab().save("/tmp/kelo_run/lang.png");
  c.grab().save("/tmp/kelo_run/path.png");
  d.grab().save("/tmp/kelo_run/info.png");
}
}
