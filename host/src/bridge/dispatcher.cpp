/*
 * Parses each page message, checks the ACL for names with a bar, and looks up the command. It then
 * runs the handler inline, on the runtime pool or on the blocking pool. Deferred handlers start on
 * the runtime and answer later from anywhere. Pool results are posted back to the main thread
 * before `reply` runs. Handler exceptions are logged and turned into a generic error reply.
 */
#include "bridge/dispatcher.h"

#include <atomic>
#include <cstdio>
#include <exception>

namespace mirel::bridge {

std::string reply_ok(const Json& value) {
  Json reply = Json::object();
  reply["ok"] = value;
  return script_json(reply);
}

std::string reply_err(const Error& error) {
  Json reply = Json::object();
  reply["err"] = error.message;
  if (!error.kind.empty()) reply["kind"] = error.kind;
  return script_json(reply);
}

Dispatcher::Dispatcher(Acl acl, Post post_to_main, ThreadPool& runtime, ThreadPool& blocking)
    : acl_(std::move(acl)), post_(std::move(post_to_main)), runtime_(runtime), blocking_(blocking) {}

void Dispatcher::add(const std::string& name, RunOn run_on, Handler handler) {
  // Adding a name again replaces its earlier entry.
  commands_.insert_or_assign(name, Entry{run_on, std::move(handler), {}});
}

void Dispatcher::add_deferred(const std::string& name, DeferredHandler handler) {
  // Deferred entries keep an empty plain handler; dispatch recognises them by their non-empty
  // `deferred` member.
  commands_.insert_or_assign(name, Entry{RunOn::Async, {}, std::move(handler)});
}

std::string Dispatcher::run(const std::string& name, const Entry& entry, const Json& args, const Invocation& call) {
  try {
    ArgReader reader(name, args, call.page);
    auto outcome = entry.handler(reader, call);
    return outcome ? reply_ok(*outcome) : reply_err(outcome.failure());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mirel: command %s failed: %s\n", name.c_str(), e.what());
    return reply_err(fail("Command " + name + " failed."));
  }
}

void Dispatcher::run_deferred(const std::string& name, const Entry& entry, const Json& args, const Invocation& call,
                              Reply reply) {
  // This flag is shared by the answer callback and the exception path, so only the first of them
  // posts a reply. A handler that answers and then throws still produces a single reply.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  auto send = [this, answered, reply = std::move(reply)](std::string text) {
    if (answered->exchange(true)) return;
    post_([reply, text = std::move(text)] { reply(text); });
  };
  try {
    ArgReader reader(name, args, call.page);
    entry.deferred(reader, call,
                   [send](Result<Json> outcome) { send(outcome ? reply_ok(*outcome) : reply_err(outcome.failure())); });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mirel: command %s failed: %s\n", name.c_str(), e.what());
    send(reply_err(fail("Command " + name + " failed.")));
  }
}

void Dispatcher::dispatch(std::string_view message, const Invocation& call, Reply reply) {
  // Parsing without exceptions turns bad text into a discarded value, which is not an object and
  // is rejected below.
  Json parsed = Json::parse(message, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("cmd") || !parsed["cmd"].is_string()) {
    reply(reply_err(fail("invalid command message")));
    return;
  }
  const std::string name = parsed["cmd"].get<std::string>();
  // Missing args become an empty object, so required reads report a missing key rather than a type
  // error.
  Json args = parsed.contains("args") ? parsed["args"] : Json::object();

  // Only names containing a bar are checked; plain names go straight to lookup.
  if (name.find('|') != std::string::npos && !acl_.allows(call.window, name)) {
    reply(reply_err(fail("Command " + name + " not allowed by ACL")));
    return;
  }
  auto it = commands_.find(name);
  if (it == commands_.end()) {
    reply(reply_err(fail("Command " + name + " not found")));
    return;
  }
  const Entry& entry = it->second;
  if (entry.run_on == RunOn::Loop) {
    reply(run(name, entry, args, call));
    return;
  }
  if (entry.deferred) {
    runtime_.post([this, name, &entry, args = std::move(args), call, reply = std::move(reply)] {
      run_deferred(name, entry, args, call, reply);
    });
    return;
  }
  ThreadPool& pool = entry.run_on == RunOn::Blocking ? blocking_ : runtime_;
  pool.post([this, name, &entry, args = std::move(args), call, reply = std::move(reply)] {
    auto text = run(name, entry, args, call);
    post_([reply, text = std::move(text)] { reply(text); });
  });
}

}  // namespace mirel::bridge
