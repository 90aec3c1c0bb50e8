/*
 * Runs the row pipeline. The calling thread prepares jobs into a queue that runs at most 4 ×
 * threads rows ahead of delivery. Workers take the jobs, compute each one in a freshly reset copy
 * of the start context, and file the outcome under its row number. The calling thread delivers the
 * outcomes strictly in row order. One mutex guards the queue, the done map and both flags, and one
 * condition variable wakes both sides. Every exit goes through finish, which cancels, closes the
 * relay and joins every worker.
 */
#pragma once
// The implementation of run_rows (a template: included by row_pipeline.h).

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "common/vector_state.h"

namespace kelo {

template <class Job, class Result>
RowsEnd run_rows(const model::CalcContext& base, std::size_t rows, unsigned threads,
                 RowPipeline<Job, Result>& p) {
  // With zero threads no worker would ever take the queued rows.
  threads = std::max(1U, threads);
  QuestionRelay relay;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::pair<std::size_t, Job>> queue;   // prepared, not yet taken
  std::map<std::size_t, RowOutcome<Result>> done;  // computed, not yet delivered
  bool no_more_jobs = false;
  bool cancelled = false;

  // What the workers' error messages name from the interface thread's cells,
  // copied here: a worker never reads those cells. Off the interface thread
  // the base keeps the copy it carries.
  model::CalcContext start = base;
  if (model::is_interface_thread()) model::take_handler_names(start);

  const auto worker = [&] {
    model::CalcContext ctx = start;
    model::ContextGuard context(ctx);
    WorkerHost host(relay);
    HostGuard installed(host);
    for (;;) {
      std::pair<std::size_t, Job> item;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return cancelled || !queue.empty() || no_more_jobs; });
        // A cancelled worker returns even while rows are still queued; otherwise it leaves only
        // once the queue is empty and no_more_jobs is set.
        if (cancelled || queue.empty()) return;
        item = std::move(queue.front());
        queue.pop_front();
      }
      changed.notify_all();  // room for the next prepared row
      // Resetting the context and the vector state before each row keeps a row's result from
      // depending on the rows this worker ran before.
      ctx = start;
      clear_upper_vector_state();
      RowOutcome<Result> out;
      try {
        out.result.emplace(p.compute(item.second));
      } catch (...) {
        out.error = std::current_exception();
      }
      // The host's recorded messages go with this row's outcome, and clearing them keeps them out
      // of the next row's outcome.
      out.messages = std::move(host.messages);
      host.messages.clear();
      {
        std::lock_guard lock(mutex);
        done.emplace(item.first, std::move(out));
      }
      changed.notify_all();
    }
  };

  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back(worker);
  const auto finish = [&](RowsEnd end) {
    {
      std::lock_guard lock(mutex);
      cancelled = true;
    }
    relay.close();
    changed.notify_all();
    for (auto& t : pool) t.join();
    return end;
  };

  // For example, 3 threads allow up to 12 rows to be prepared but not yet delivered, which bounds
  // both the queue and the done map.
  const std::size_t ahead = 4 * static_cast<std::size_t>(threads);
  std::size_t next_prepare = 0;
  std::size_t next_deliver = 0;
  bool stop_preparing = false;
  try {
    while (next_deliver < rows) {
      // Keep the workers fed, rows in order.
      while (!stop_preparing && next_prepare < rows && next_prepare < next_deliver + ahead) {
        std::optional<Job> job = p.prepare(next_prepare);
        if (!job) {
          stop_preparing = true;
          break;
        }
        {
          std::lock_guard lock(mutex);
          queue.emplace_back(next_prepare, std::move(*job));
        }
        changed.notify_all();
        ++next_prepare;
      }
      if (stop_preparing || next_prepare == rows) {
        std::lock_guard lock(mutex);
        no_more_jobs = true;
      }
      changed.notify_all();
      // Delivery has caught up with preparation here only when prepare gave no job, so every
      // earlier row was delivered and the run ends as stopped.
      if (next_deliver == next_prepare) return finish(RowsEnd::kStopped);

      // Wait for the next row in order, answering questions and polling.
      std::optional<RowOutcome<Result>> ready;
      while (!ready) {
        {
          std::unique_lock lock(mutex);
          changed.wait_for(lock, std::chrono::milliseconds(p.poll_ms),
                           [&] { return done.count(next_deliver) != 0; });
          auto it = done.find(next_deliver);
          if (it != done.end()) {
            ready.emplace(std::move(it->second));
            done.erase(it);
          }
        }
        if (ready) break;
        // Answers each pending worker question on this thread while the awaited row is missing, so
        // a worker waiting for an answer never blocks delivery.
        while (relay.answer_one(host())) {
        }
        if (p.poll && !p.poll()) return finish(RowsEnd::kAborted);
      }
      const bool go_on = p.deliver(next_deliver, *ready);
      ++next_deliver;
      if (!go_on) return finish(RowsEnd::kStopped);
      if (p.poll && !p.poll()) return finish(RowsEnd::kAborted);
    }
  } catch (...) {
    // An exception from prepare, deliver or poll still joins every worker before it propagates, so
    // no worker outlives the locals it captures by reference.
    finish(RowsEnd::kStopped);
    throw;
  }
  return finish(RowsEnd::kDone);
}

}  // namespace kelo
