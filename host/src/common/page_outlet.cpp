/*
 * Batches script calls for one page. Appends happen under a lock, and only the first append since
 * the last flush posts a flush task. Many deliveries between main-loop turns therefore become one
 * evaluate call, in append order. After close, the queue is empty and later appends stop at the
 * closed check.
 */
#include "common/page_outlet.h"

#include <string_view>
#include <utility>

namespace mirel {

PageOutlet::PageOutlet(Post post_to_main, Evaluate evaluate_on_main)
    : post_(std::move(post_to_main)), evaluate_(std::move(evaluate_on_main)) {}

std::string script_json(const Json& value) {
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  // JSON lets U+2028 and U+2029 stand raw in strings; older script parsers end a line there.
  for (const auto& [raw, escaped] : {std::pair<std::string_view, std::string_view>{"\xE2\x80\xA8", "\\u2028"},
                                     std::pair<std::string_view, std::string_view>{"\xE2\x80\xA9", "\\u2029"}}) {
    // The search resumes past the inserted escape, so replaced text is not scanned again.
    for (auto at = text.find(raw); at != std::string::npos; at = text.find(raw, at + escaped.size()))
      text.replace(at, raw.size(), escaped);
  }
  return text;
}

void PageOutlet::deliver_channel(std::uint64_t id, const Json& message) {
  append("window.__MIREL_IPC__.channel(" + std::to_string(id) + "," + script_json(message) + ");");
}

void PageOutlet::deliver_event(const std::string& name, const Json& payload) {
  append("window.__MIREL_IPC__.event(" + script_json(Json(name)) + "," + script_json(payload) + ");");
}

void PageOutlet::append(const std::string& call) {
  bool schedule = false;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    pending_ += call;
    // `exchange` returns the old value, so only the append that finds nothing scheduled posts a
    // flush.
    schedule = !std::exchange(scheduled_, true);
  }
  // The post happens outside the lock. `shared_from_this` keeps the outlet alive until the queued
  // flush runs.
  if (schedule) post_([self = shared_from_this()] { self->flush(); });
}

void PageOutlet::flush() {
  std::string script;
  {
    std::lock_guard lock(mutex_);
    // This is cleared before taking the script, so an append arriving during evaluation schedules
    // a new flush.
    scheduled_ = false;
    if (closed_) return;
    script.swap(pending_);
  }
  // The script is evaluated outside the lock, so appends from other threads are not held up while
  // it runs.
  if (!script.empty()) evaluate_(script);
}

void PageOutlet::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  pending_.clear();
}

bool PageOutlet::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace mirel
