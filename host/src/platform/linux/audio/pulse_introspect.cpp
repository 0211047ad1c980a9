/*
 * Runs PulseAudio introspection requests and copies their answers into plain structs. Each request
 * gets a Collected object on the caller's stack. The server's callback, on the loop thread,
 * appends one converted item per call, and on the end-of-list call records any error and signals.
 * finish then waits for the operation under the caller's lock and turns a recorded error into a
 * failure.
 */
#include "platform/linux/audio/pulse_introspect.h"

#include <charconv>
#include <cstring>

namespace mirel::platform::linux_impl {

namespace {

template <class T>
struct Collected {
  const PulseContext* pulse;
  std::vector<T> items;
  // Set from the context's errno when the list ends with a negative eol; it stays PA_OK otherwise.
  int error = PA_OK;
};

std::string description_of(const char* description) {
  return description && *description ? description : "Unknown device";
}

template <class Info>
bool is_unplugged(const Info* info) {
  // A device without an active port counts as plugged in.
  return info->active_port && info->active_port->available == PA_PORT_AVAILABLE_NO;
}

template <class T, class Info>
void finish_or_add(Collected<T>* collected, const Info* info, int eol, T (*convert)(const Info*)) {
  // An eol above zero ends the list normally and one below zero ends it with an error; either way
  // the waiting thread is woken.
  if (eol != 0) {
    if (eol < 0) collected->error = pa_context_errno(collected->pulse->context());
    collected->pulse->signal();
    return;
  }
  if (info) collected->items.push_back(convert(info));
}

PulseDevice sink_device(const pa_sink_info* info) {
  return {info->index,
          info->name ? info->name : "",
          description_of(info->description),
          info->monitor_source_name ? info->monitor_source_name : "",
          false,
          is_unplugged(info)};
}

// A source whose monitor_of_sink is a valid index records what that sink plays, so it is flagged
// as a monitor.
PulseDevice source_device(const pa_source_info* info) {
  return {info->index,
          info->name ? info->name : "",
          description_of(info->description),
          "",
          info->monitor_of_sink != PA_INVALID_INDEX,
          is_unplugged(info)};
}

PulseSinkInput sink_input(const pa_sink_input_info* info) {
  std::uint32_t pid = 0;
  if (const char* text = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID)) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, pid);
    // Only a whole decimal number that fits 32 bits is kept. "1234" gives 1234, while "12ab" stops
    // early and "99999999999" overflows, and both of those give 0.
    if (ec != std::errc() || ptr != end) pid = 0;
  }
  return {info->index, info->sink, pid, info->corked != 0};
}

template <class T>
Result<std::vector<T>> finish(const PulseContext& pulse, pa_operation* operation, Collected<T>& collected) {
  // The wait comes first because the callbacks fill `collected` until the operation ends. On a
  // timeout the operation is cancelled, so no callback touches the stack object afterwards.
  if (auto done = pulse.wait_for(operation); !done) return fail(done.error());
  if (collected.error != PA_OK) return fail(pulse_error_text(collected.error));
  return std::move(collected.items);
}

}  // namespace

Result<std::vector<PulseDevice>> pulse_sinks(const PulseContext& pulse) {
  Collected<PulseDevice> collected{&pulse, {}};
  auto* operation = pa_context_get_sink_info_list(
      pulse.context(),
      [](pa_context*, const pa_sink_info* info, int eol, void* data) {
        finish_or_add(static_cast<Collected<PulseDevice>*>(data), info, eol, &sink_device);
      },
      &collected);
  return finish(pulse, operation, collected);
}

Result<std::vector<PulseDevice>> pulse_sources(const PulseContext& pulse) {
  Collected<PulseDevice> collected{&pulse, {}};
  auto* operation = pa_context_get_source_info_list(
      pulse.context(),
      [](pa_context*, const pa_source_info* info, int eol, void* data) {
        finish_or_add(static_cast<Collected<PulseDevice>*>(data), info, eol, &source_device);
      },
      &collected);
  return finish(pulse, operation, collected);
}

Result<std::vector<PulseSinkInput>> pulse_sink_inputs(const PulseContext& pulse) {
  Collected<PulseSinkInput> collected{&pulse, {}};
  auto* operation = pa_context_get_sink_input_info_list(
      pulse.context(),
      [](pa_context*, const pa_sink_input_info* info, int eol, void* data) {
        finish_or_add(static_cast<Collected<PulseSinkInput>*>(data), info, eol, &sink_input);
      },
      &collected);
  return finish(pulse, operation, collected);
}

Result<std::optional<PulseDevice>> pulse_source_by_name(const PulseContext& pulse, const std::string& name) {
  Collected<PulseDevice> collected{&pulse, {}};
  auto* operation = pa_context_get_source_info_by_name(
      pulse.context(), name.c_str(),
      [](pa_context*, const pa_source_info* info, int eol, void* data) {
        finish_or_add(static_cast<Collected<PulseDevice>*>(data), info, eol, &source_device);
      },
      &collected);
  auto found = finish(pulse, operation, collected);
  if (!found) {
    // A missing name is an answer, not a failure.
    if (collected.error == PA_ERR_NOENTITY) return std::optional<PulseDevice>();
    return fail(found.error());
  }
  if (found->empty()) return std::optional<PulseDevice>();
  return std::optional<PulseDevice>(std::move(found->front()));
}

Result<PulseDefaults> pulse_defaults(const PulseContext& pulse) {
  struct Answer {
    const PulseContext* pulse;
    PulseDefaults defaults;
  } answer{&pulse, {}};
  auto* operation = pa_context_get_server_info(
      pulse.context(),
      [](pa_context*, const pa_server_info* info, void* data) {
        auto* answer = static_cast<Answer*>(data);
        // A null info still signals, so the wait ends and the defaults stay empty.
        if (info) {
          answer->defaults.sink = info->default_sink_name ? info->default_sink_name : "";
          answer->defaults.source = info->default_source_name ? info->default_source_name : "";
          // A server name containing "PipeWire" anywhere sets the flag; any other name, or none,
          // leaves it false.
          answer->defaults.pipewire = info->server_name && std::strstr(info->server_name, "PipeWire");
        }
        answer->pulse->signal();
      },
      &answer);
  if (auto done = pulse.wait_for(operation); !done) return fail(done.error());
  return answer.defaults;
}

}  // namespace mirel::platform::linux_impl
