// The tools a player's desk has, for tests that play as a person would:
// a terminal of a given size (tmux), a bare X server (Xvfb, no window
// manager), keys typed into it (xdotool) and a look at the whole screen
// (xwd). Each test skips where a tool is missing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The program's full path from PATH, or "".
std::string find_tool(const std::string& name);

struct ToolRun {
    int status = -1;
    std::string out;  // standard output and standard error together
};
// Runs a program (argv[0] a name on PATH or a path) and waits for it.
// `env` entries "NAME=value" are added, "-NAME" removes a variable.
// Without `with_stderr`, standard error is thrown away.
ToolRun run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                 bool with_stderr = true);

// A terminal of cols x rows in a tmux server of its own, with no status
// line, running `command` through sh. The pane stays when the command ends.
class TmuxSession {
  public:
    TmuxSession(const std::filesystem::path& dir, int cols, int rows, const std::string& command,
                const std::vector<std::string>& env = {});
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool started() const { return started_; }
    // The characters on the screen, one line per row (capture-pane -p);
    // with `escapes`, the colour sequences too (-e).
    std::string screen(bool escapes = false) const;
    // Reads the screen until `wanted` holds, for at most guard_s seconds (a
    // guard against a hang, not a measure of speed). The last screen read.
    std::string wait_for(const std::function<bool(const std::string&)>& wanted,
                         int guard_s = 90) const;
    // Types keys into the pane, in tmux's names ("Escape", "Enter", "a").
    bool send_keys(const std::vector<std::string>& keys) const;
    // The command's exit status once it has ended.
    std::optional<int> exit_status() const;

  private:
    std::vector<std::string> tmux(const std::vector<std::string>& args) const;
    std::string socket_folder_;
    std::string socket_;
    std::string config_;
    std::string status_file_;
    int server_pid_ = -1;
    bool started_ = false;
};

// An X server of its own (Xvfb) with one screen of w x h and no window
// manager, gone again at the end.
class VirtualDisplay {
  public:
    VirtualDisplay(int w, int h);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ok() const { return !name_.empty(); }
    const std::string& name() const { return name_; }  // ":N"
    std::string env() const { return "DISPLAY=" + name_; }

  private:
    // One Xvfb; false when none could be started at all.
    bool start(int w, int h);
    void stop();

    int pid_ = -1;
    std::string name_;
};

// The whole screen of a display as 0xRRGGBB pixels (xwd -root).
struct ScreenShot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};
ScreenShot grab_screen(const VirtualDisplay& display);
// Decodes what xwd writes for a 24- or 32-bit true-colour screen; empty on
// anything else.
ScreenShot decode_xwd(const std::string& bytes);

}  // namespace testing_support
