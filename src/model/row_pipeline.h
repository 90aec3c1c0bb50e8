#pragma once
// Rows of a batch computed on several threads and handed back in row order.
//
// The calling thread (the interface thread, which owns the workbook) reads
// each row in order with `prepare`, workers compute the rows with `compute`,
// each in its own copy of the batch's calculation context, set back to that
// copy before every row so no row depends on the thread it ran on (the copy
// also carries the names its error messages take from the interface thread's
// cells); the calling thread receives the results in row order with
// `deliver`, and in between runs `poll` (progress, abort) and answers the
// workers' questions with its own host. The results are the same for any number of threads.

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "common/worker_host.h"
#include "model/context.h"

namespace kelo {

enum class RowsEnd {
  kDone,     // every row delivered
  kStopped,  // prepare gave no job or deliver said stop: the rows before it were delivered
  kAborted,  // poll said stop: the rows delivered so far stay, nothing after them
};

// What a row's computation left: its result, or the exception it raised
// (rethrown on the calling thread when the row is delivered), and the
// message boxes its worker recorded.
template <class Result>
struct RowOutcome {
  std::optional<Result> result;
  std::exception_ptr error;
  std::vector<RecordedMessage> messages;
};

template <class Job, class Result>
struct RowPipeline {
  // Calling thread, rows in order; no job stops the run before this row.
  std::function<std::optional<Job>(std::size_t row)> prepare;
  // A worker thread, in its worker's context copy and with its worker host.
  std::function<Result(const Job& job)> compute;
  // Calling thread, rows in order; false stops the run after this row.
  std::function<bool(std::size_t row, RowOutcome<Result>& outcome)> deliver;
  // Calling thread, at least every poll_ms while rows are computed; false aborts.
  std::function<bool()> poll;
  int poll_ms = 50;
};

// Runs rows 0 to rows-1 on `threads` workers (at least one).
template <class Job, class Result>
RowsEnd run_rows(const model::CalcContext& base, std::size_t rows, unsigned threads,
                 RowPipeline<Job, Result>& pipeline);

}  // namespace kelo

#include "model/row_pipeline_impl.h"
