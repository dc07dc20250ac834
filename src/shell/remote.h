// The running app on the session bus: one instance owns kBusName, and a second
// start, the command line's verbs and the desktop (DBusActivatable entries)
// reach it there. Both ends include this header, so the names cannot drift.
// https://specifications.freedesktop.org/desktop-entry-spec/latest/dbus.html
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillory::shell::remote {

inline constexpr std::string_view kBusName = "com.quillory.Quillory";
inline constexpr std::string_view kObjectPath = "/com/quillory/Quillory";
// Our own verbs: Show, Hide, Toggle, Quit, History(u count) → s (a JSON array)
// and Paste(u index) → b (false while the leak warning asks the user first).
inline constexpr std::string_view kInterface = "com.quillory.Quillory";
inline constexpr std::string_view kApplicationInterface = "org.freedesktop.Application";

// The error a call gets when the app cannot do it (no such entry, the window
// did not answer); its message is what the command line prints.
inline constexpr std::string_view kFailedError = "com.quillory.Quillory.Error.Failed";

// ActivateAction's names: the verbs without arguments.
inline constexpr std::string_view kActions[] = {"show", "hide", "toggle", "quit"};

inline constexpr std::string_view kIntrospection = R"(<node>
  <interface name="org.freedesktop.Application">
    <method name="Activate">
      <arg type="a{sv}" name="platform_data" direction="in"/>
    </method>
    <method name="Open">
      <arg type="as" name="uris" direction="in"/>
      <arg type="a{sv}" name="platform_data" direction="in"/>
    </method>
    <method name="ActivateAction">
      <arg type="s" name="action_name" direction="in"/>
      <arg type="av" name="parameter" direction="in"/>
      <arg type="a{sv}" name="platform_data" direction="in"/>
    </method>
  </interface>
  <interface name="com.quillory.Quillory">
    <method name="Show"/>
    <method name="Hide"/>
    <method name="Toggle"/>
    <method name="Quit"/>
    <method name="History">
      <arg type="u" name="count" direction="in"/>
      <arg type="s" name="entries" direction="out"/>
    </method>
    <method name="Paste">
      <arg type="u" name="index" direction="in"/>
      <arg type="b" name="copied" direction="out"/>
    </method>
  </interface>
</node>)";

// The session bus's address, found without starting one: the address in the
// environment (a socket path that is gone counts as none), else
// $XDG_RUNTIME_DIR/bus. GIO would otherwise autolaunch a bus that outlives us.
std::optional<std::string> session_bus_address();

// The X timestamp at the end of a launcher's startup id ("…_TIME<number>"), or 0.
std::uint32_t startup_id_time(std::string_view startup_id);

}  // namespace quillory::shell::remote
