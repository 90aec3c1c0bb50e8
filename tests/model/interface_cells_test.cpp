// The cells outside the calculation context belong to the interface thread:
// where this build checks it, a worker that reaches one ends the process
// with the cell's name, whether or not it has a context of its own.

#include "model/interface_cells.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "model/case_db.h"
#include "model/context.h"
#include "model/diagrams.h"
#include "model/emissivity.h"
#include "model/measurement.h"
#include "model/model.h"
#include "model/result_table.h"
#include "model/settings.h"
#include "model/short_circuit.h"

namespace model {
namespace {

struct Cell {
  const char* name;
  std::function<void()> reach;
};

const Cell kCells[] = {
    {"settings", [] { (void)settings(); }},
    {"start_cells", [] { (void)start_cells(); }},
    {"titles", [] { (void)titles(); }},
    {"print_control", [] { (void)print_control(); }},
    {"excel", [] { (void)excel(); }},
    {"case_db", [] { (void)case_db(); }},
    {"diagrams", [] { (void)diagrams(); }},
    {"measurement", [] { (void)measurement(); }},
    {"result_table", [] { (void)result_table(); }},
    {"emissivity_cells", [] { (void)emissivity_cells(); }},
    {"short_circuit", [] { (void)short_circuit(); }},
    {"interface_context", [] { (void)interface_context(); }},
};

void reach_on_worker(const Cell& cell) {
  std::thread worker([&] {
    CalcContext ctx;
    ContextGuard installed(ctx);  // a context of its own does not make them its cells
    cell.reach();
  });
  worker.join();
}

TEST(InterfaceCells, AWorkerThatReachesOneIsRefused) {
  if (!interface_cells_checked()) GTEST_SKIP() << "this build does not check (NDEBUG)";
  ASSERT_TRUE(bind_interface_thread());
  for (const Cell& cell : kCells) {
    SCOPED_TRACE(cell.name);
    cell.reach();  // the interface thread may
    EXPECT_DEATH(reach_on_worker(cell), std::string("model::") + cell.name +
                                            "\\(\\) reached outside the interface thread");
  }
}

}  // namespace
}  // namespace model
