/*
 * Stores, reads and removes secrets in the Secret Service through libsecret's synchronous calls.
 * Each operation opens a fresh service connection with a session, builds the service/user
 * attribute table and calls libsecret against one fixed schema. Any GError passes through
 * failure_of, which sorts it into "unreachable" or an ordinary storage failure with readable text.
 * Small deleter types wrap GError, SecretService, SecretValue and GHashTable in unique_ptr so each
 * is released on every return path.
 */
#include "platform/linux/account/secret_credential_store.h"

#include <libsecret/secret.h>

#include <memory>

namespace mirel::platform::linux_impl {

namespace {

// Built once; SECRET_SCHEMA_DONT_MATCH_NAME makes lookups and removals match on the two attributes
// alone, and the attribute list ends with a null name as libsecret requires.
const SecretSchema* mirel_schema() {
  static const SecretSchema schema = {"ai.mirel.desktop",
                                      SECRET_SCHEMA_DONT_MATCH_NAME,
                                      {
                                          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

// Deleters so that unique_ptr releases each GLib or libsecret object with its own free function.
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct ServiceUnref {
  void operator()(SecretService* service) const { g_object_unref(service); }
};
using ServicePtr = std::unique_ptr<SecretService, ServiceUnref>;

struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;

struct HashTableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;

// For a remote D-Bus error the remote error name moves from the front to a trailing parenthesis:
// "GDBus.Error:org.x.Y: locked" becomes "locked (org.x.Y)". A null error gives "unknown error".
std::string error_text(const GError* error) {
  if (!error) return "unknown error";
  // Null for errors that did not come from a remote peer; otherwise a newly allocated string,
  // freed below.
  gchar* remote = g_dbus_error_get_remote_error(error);
  std::string text = error->message;
  if (remote) {
    // Strip the "GDBus.Error:name: " prefix GIO puts in front of remote errors.
    const std::string prefix = std::string("GDBus.Error:") + remote + ": ";
    if (text.starts_with(prefix)) text.erase(0, prefix.size());
    text += " (" + std::string(remote) + ")";
    g_free(remote);
  }
  return text;
}

// No bus, nobody owning the Secret Service name, or the daemon gone mid-call.
bool is_unreachable(const GError* error) {
  if (!error) return false;
  // Every I/O error except cancellation counts as unreachable.
  if (error->domain == G_IO_ERROR) return error->code != G_IO_ERROR_CANCELLED;
  // These D-Bus codes mean the bus, the service or its launch failed rather than the storage
  // itself; every other D-Bus error is an ordinary failure.
  if (error->domain == G_DBUS_ERROR) {
    switch (error->code) {
      case G_DBUS_ERROR_SERVICE_UNKNOWN:
      case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
      case G_DBUS_ERROR_NO_REPLY:
      case G_DBUS_ERROR_NO_SERVER:
      case G_DBUS_ERROR_DISCONNECTED:
      case G_DBUS_ERROR_TIMEOUT:
      case G_DBUS_ERROR_TIMED_OUT:
      case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
      case G_DBUS_ERROR_SPAWN_FAILED:
      case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
      case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
      case G_DBUS_ERROR_FILE_NOT_FOUND:
      case G_DBUS_ERROR_ADDRESS_IN_USE:
      case G_DBUS_ERROR_BAD_ADDRESS:
        return true;
      default:
        return false;
    }
  }
  return false;
}

// Takes ownership so the error is freed once its text has been read.
Error failure_of(ErrorPtr error) {
  return is_unreachable(error.get()) ? storage_unreachable(error_text(error.get()))
                                     : storage_failure(error_text(error.get()));
}

// The service proxy with an open session: this is where a missing bus or daemon shows up.
Result<ServicePtr> connect() {
  GError* raw = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw);
  ErrorPtr error(raw);
  // A null proxy without an error still reports unreachable, with the text "unknown error".
  if (!service) return storage_unreachable(error_text(error.get()));
  return ServicePtr(service);
}

// g_hash_table_new installs no free functions and the table borrows the strings' buffers, so it
// must not outlive `service` and `user`.
AttributesPtr attributes_for(const std::string& service, const std::string& user) {
  AttributesPtr attributes(g_hash_table_new(g_str_hash, g_str_equal));
  g_hash_table_insert(attributes.get(), const_cast<char*>("service"), const_cast<char*>(service.c_str()));
  g_hash_table_insert(attributes.get(), const_cast<char*>("user"), const_cast<char*>(user.c_str()));
  return attributes;
}

}  // namespace

Result<void> SecretCredentialStore::write(const std::string& service, const std::string& user,
                                          const std::string& secret) {
  auto connected = connect();
  // The connection's error becomes this call's error.
  if (!connected) return fail(connected.error());
  // The value copies the secret into libsecret's locked memory, which it wipes when freed.
  ValuePtr value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
  auto attributes = attributes_for(service, user);
  GError* raw = nullptr;
  const bool stored =
      secret_service_store_sync(connected->get(), mirel_schema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                                "Mirel sign-in token", value.get(), nullptr, &raw);
  // Success is judged by the return value; should no error be set, error_text gives "unknown
  // error" and it is classified as an ordinary failure.
  if (!stored) return failure_of(ErrorPtr(raw));
  return {};
}

Result<std::optional<std::string>> SecretCredentialStore::read(const std::string& service, const std::string& user) {
  auto connected = connect();
  if (!connected) return fail(connected.error());
  auto attributes = attributes_for(service, user);
  GError* raw = nullptr;
  ValuePtr value(secret_service_lookup_sync(connected->get(), mirel_schema(), attributes.get(), nullptr, &raw));
  // An error takes precedence over the value; a lookup that matches nothing returns null without
  // an error, which becomes an empty optional.
  if (raw) return failure_of(ErrorPtr(raw));
  if (!value) return std::optional<std::string>();
  gsize length = 0;
  // Copied with its length, so zero bytes inside the secret survive; `value` frees libsecret's
  // copy on return.
  const gchar* bytes = secret_value_get(value.get(), &length);
  return std::optional<std::string>(std::string(bytes, length));
}

Result<void> SecretCredentialStore::remove(const std::string& service, const std::string& user) {
  auto connected = connect();
  if (!connected) return fail(connected.error());
  auto attributes = attributes_for(service, user);
  GError* raw = nullptr;
  // FALSE without an error means there was nothing to remove, which is fine.
  secret_service_clear_sync(connected->get(), mirel_schema(), attributes.get(), nullptr, &raw);
  // Only a set error fails; the call's boolean result is not consulted.
  if (raw) return failure_of(ErrorPtr(raw));
  return {};
}

}  // namespace mirel::platform::linux_impl
