// notification-recorder: a desktop notification service of our own for
// tests, run on a private session bus (dbus-run-session -- notification-recorder).
// It owns org.freedesktop.Notifications, prints "ready ADDRESS" once it does,
// then one JSON line per notification it is given. It ends when its standard
// input closes (the test ended, however it ended) or after two minutes, and
// dbus-run-session then ends the bus.

#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// GDBus checks incoming calls against this description, so the argument types of Notify must
// agree, in order, with the format string that call unpacks them with.
constexpr const char* kInterface = R"xml(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)xml";

// Global because the callbacks that end the run, nameLost, inputClosed and tooLong, reach it
// without user data.
GMainLoop* loop = nullptr;
// Raised before use, so the first notification is answered with 1; the notification specification
// rules out 0 as an id.
guint32 lastId = 0;

void printLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    // Standard output into a pipe is fully buffered; without the flush a waiting test would not
    // see the line until exit.
    std::fflush(stdout);
}

// Handles the calls to the registered object by method name. Each branch answers the invocation
// exactly once, which also gives up its reference.
void call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
          GDBusMethodInvocation* invocation, gpointer) {
    const std::string name = method;
    if (name == "Notify") {
        const gchar* app = nullptr;
        guint32 replaces = 0;
        const gchar* icon = nullptr;
        const gchar* summary = nullptr;
        const gchar* body = nullptr;
        GVariantIter* actions = nullptr;
        GVariantIter* hints = nullptr;
        gint32 timeout = 0;
        // The & strings point into parameters and must not be freed; the two iterators are
        // allocated here and are freed below.
        g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints, &timeout);
        nlohmann::json record{{"app_name", app}, {"app_icon", icon}, {"summary", summary}, {"body", body},
                              {"expire_timeout", timeout}, {"hints", nlohmann::json::object()}};
        const gchar* key = nullptr;
        GVariant* value = nullptr;
        // The loop call releases value on each new round, so the body must neither unref it nor
        // break out early.
        while (g_variant_iter_loop(hints, "{&sv}", &key, &value)) {
            // Strings are stored bare, because g_variant_print would put quotes around them. Other
            // types become text without a type prefix: a uint32 of 5 is recorded as "5".
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
                record["hints"][key] = g_variant_get_string(value, nullptr);
            } else {
                gchar* printed = g_variant_print(value, FALSE);
                record["hints"][key] = printed;
                g_free(printed);
            }
        }
        g_variant_iter_free(actions);
        g_variant_iter_free(hints);
        // Printed before the reply, so the record is already out when the sender gets its id.
        printLine(record.dump());
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", ++lastId));
    } else if (name == "GetCapabilities") {
        const gchar* capabilities[] = {"body", "icon-static", "sound", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
    } else if (name == "GetServerInformation") {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "notification-recorder", "scopa", "1", "1.2"));
    } else {
        // CloseNotification ends up here, as GDBus itself rejects undeclared methods; a null value
        // is sent as an empty reply.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
}

// No property handlers are needed, since the interface declares no properties.
const GDBusInterfaceVTable kVtable = {call, nullptr, nullptr, {nullptr}};

// Runs before the name is requested, so the object is in place by the time clients can find the
// service by name.
void busAcquired(GDBusConnection* connection, const gchar*, gpointer data) {
    auto* info = static_cast<GDBusNodeInfo*>(data);
    g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications", info->interfaces[0], &kVtable, nullptr,
                                      nullptr, nullptr);
}

void nameAcquired(GDBusConnection*, const gchar*, gpointer) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    printLine(std::string("ready ") + (address ? address : ""));
}

// GIO also calls this when no bus connection could be made, so a failed start ends the loop
// instead of waiting for the timeout.
void nameLost(GDBusConnection*, const gchar*, gpointer) {
    std::fputs("notification-recorder: cannot own org.freedesktop.Notifications\n", stderr);
    g_main_loop_quit(loop);
}

gboolean inputClosed(GIOChannel*, GIOCondition, gpointer) {
    g_main_loop_quit(loop);
    return G_SOURCE_REMOVE;
}

gboolean tooLong(gpointer) {
    std::fputs("notification-recorder: two minutes are up\n", stderr);
    g_main_loop_quit(loop);
    return G_SOURCE_REMOVE;
}

}  // namespace

int main() {
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    loop = g_main_loop_new(nullptr, FALSE);
    GIOChannel* input = g_io_channel_unix_new(0);
    // Watches for readable input too, since end of file can show up as readable and not as a
    // hang-up. Any byte sent therefore ends the run as well.
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), inputClosed, nullptr);
    g_timeout_add_seconds(120, tooLong, nullptr);
    // Only starts the request: the three handlers are called from the main loop, and info is
    // passed on to busAcquired.
    const guint owner = g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
                                       busAcquired, nameAcquired, nameLost, info, nullptr);
    g_main_loop_run(loop);
    g_bus_unown_name(owner);
    g_io_channel_unref(input);
    g_main_loop_unref(loop);
    // Released last, because the registered object was described by it.
    g_dbus_node_info_unref(info);
    return 0;
}
