// The helper's two property lists, in sections of its executable of their own, where whoever
// installs the helper reads them without running it: its launchd job and its bundle
// information, which names the one client the helper serves.

#include <cstddef>

namespace {

// The text without its terminating NUL, so that a section holds exactly the property list.
template <std::size_t N>
struct SectionText {
    char bytes[N - 1];
    constexpr SectionText(const char (&text)[N])
        : bytes{}
    {
        for (std::size_t i = 0; i + 1 < N; ++i)
            bytes[i] = text[i];
    }
};

#define QUILLMOSS_HELPER_LABEL "com.tidalsparrow.quillmoss.helper"

[[gnu::used, gnu::section("__launchd_plist")]] constexpr SectionText launchdPlist{
    R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>Label</key>
	<string>)" QUILLMOSS_HELPER_LABEL R"(</string>
	<key>MachServices</key>
	<dict>
		<key>)" QUILLMOSS_HELPER_LABEL R"(</key>
		<true/>
	</dict>
	<key>RunAtLoad</key>
	<true/>
</dict>
</plist>
)"};

[[gnu::used, gnu::section("__info_plist")]] constexpr SectionText infoPlist{
    R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleIdentifier</key>
	<string>)" QUILLMOSS_HELPER_LABEL R"(</string>
	<key>CFBundleName</key>
	<string>Quillmoss Privileged Helper</string>
	<key>SMAuthorizedClients</key>
	<array>
		<string>identifier "com.tidalsparrow.quillmoss" and anchor apple generic and certificate leaf[subject.OU] = ")" QUILLMOSS_TEAM_IDENTIFIER
    R"("</string>
	</array>
</dict>
</plist>
)"};

} // namespace
