#pragma once
// The calculation context: every cell a calculation reads or writes, in one
// copyable value. Each thread computes in the context installed on it:
//
// - the interface thread (the first thread that reaches a cell, or the one
//   that called bind_interface_thread) has the program's own context;
// - any other thread must install one with ContextGuard, normally a copy of
//   the interface thread's context taken on the interface thread. Reaching a
//   cell on such a thread without a context throws NoCalculationContext, so
//   nothing a calculation reads falls back to a default unnoticed.
//
// The cells outside the context (settings, titles, print control, Excel
// state, the conductor take-over) belong to the interface thread; debug builds
// check it (model/interface_cells.h). What a worker's error messages name
// from them is copied into its context (take_handler_names).

#include <stdexcept>

#include "common/interface_thread.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/tb207.h"
#include "model/tb601.h"
#include "model/transient.h"
#include "model/webs_kirn.h"

namespace model {

struct CalcContext {
  InputData input;
  InputSwitches input_switches;
  TB207Cells tb207;
  TB601Cells tb601;
  WebsKirnCells webs_kirn;
  TransientCells transient;
  CheckCells checks;
  Messages messages;
  ErrorContext error_context;
  HandlerNames handler_names;
  // Read-only during a calculation: the languages and the settings it reads.
  Language language;
  Session session;
};

struct NoCalculationContext : std::logic_error {
  NoCalculationContext() : std::logic_error("no calculation context is installed on this thread") {}
};

// The context of the calling thread.
CalcContext& context();

// The interface thread's own context; a batch copies it before it starts its
// workers. Call on the interface thread only.
CalcContext& interface_context();

// Makes the calling thread the interface thread (see common/interface_thread.h).
// The first thread to reach a cell becomes it when nobody called this before.
using kelo::bind_interface_thread;
using kelo::is_interface_thread;

// Copies what the error handler's messages name (see HandlerNames) into a
// context made for workers. Call on the interface thread.
void take_handler_names(CalcContext& ctx);

// Installs a context on the calling thread for its lifetime; the previous
// one (or none) is back afterwards, on every exit.
class ContextGuard {
 public:
  explicit ContextGuard(CalcContext& ctx);
  ~ContextGuard();
  ContextGuard(const ContextGuard&) = delete;
  ContextGuard& operator=(const ContextGuard&) = delete;

 private:
  CalcContext* previous_;
};

}  // namespace model
