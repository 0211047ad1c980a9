#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/acl.h"
#include "bridge/args.h"
#include "common/json.h"
#include "common/page_outlet.h"
#include "common/result.h"
#include "common/thread_pool.h"

namespace mirel::bridge {

// "loop": inline on the main thread, must not block. "async": on the runtime pool. "blocking":
// async for the page, but on the growable pool, for work that waits on devices, sockets or users
// and must not hold the runtime's few workers.
enum class RunOn { Loop, Async, Blocking };

// Who is calling: the window label and the page's outlet (for channels bound to it).
struct Invocation {
  std::string window;
  std::shared_ptr<PageOutlet> page;
};

using Handler = std::function<Result<Json>(ArgReader& args, const Invocation& call)>;

// The answer of a command that finishes later, on any thread. Only the first call counts.
using Answer = std::function<void(Result<Json>)>;
// An async command that reads its arguments on the runtime and hands its waiting part elsewhere
// (the blocking pool), answering from there.
using DeferredHandler = std::function<void(ArgReader& args, const Invocation& call, Answer answer)>;

// Routes page calls to commands and turns outcomes into `{"ok": …}` / `{"err": …}` replies.
class Dispatcher {
 public:
  using Post = std::function<void(std::function<void()>)>;
  using Reply = std::function<void(const std::string& reply)>;

  Dispatcher(Acl acl, Post post_to_main, ThreadPool& runtime, ThreadPool& blocking);

  // Mirel's own commands have plain names; shell commands are `component|command` and only
  // reach their handler when the ACL lets the calling window use them.
  void add(const std::string& name, RunOn run_on, Handler handler);
  void add_deferred(const std::string& name, DeferredHandler handler);

  // Called on the main thread with the page's message text. `reply` runs on the main thread.
  void dispatch(std::string_view message, const Invocation& call, Reply reply);

  const Acl& acl() const { return acl_; }

 private:
  struct Entry {
    RunOn run_on;
    Handler handler;
    DeferredHandler deferred;
  };
  static std::string run(const std::string& name, const Entry& entry, const Json& args, const Invocation& call);
  void run_deferred(const std::string& name, const Entry& entry, const Json& args, const Invocation& call, Reply reply);

  Acl acl_;
  Post post_;
  ThreadPool& runtime_;
  ThreadPool& blocking_;
  std::map<std::string, Entry, std::less<>> commands_;
};

// The reply texts: {"ok": value}; {"err": message}, with "kind" beside it when the error has one.
std::string reply_ok(const Json& value);
std::string reply_err(const Error& error);

}  // namespace mirel::bridge
