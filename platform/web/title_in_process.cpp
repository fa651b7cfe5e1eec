// The title in process: vorspann's code runs on the game's own machine, its
// screen, clock, keys, speaker and frontend, and hands them back at its end
// exactly as the second process does natively (platform/link.cpp): the
// devices a fresh process would start with fresh (text, random, printer, the
// speaker's queue), the clock, the calendar, the keys and the frame shared.
#include "platform/web/title_in_process.h"

#include <string>

#include "platform/link.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc/system.h"

namespace pc {
namespace {

ProgramMain g_title_main = nullptr;
bool g_in_process = false;

// The game's frontend as the title sees it, noting whether a stop was
// raised in the title: run_program ends the title on it, and the game must
// then stop too, as natively.
class TitleView : public Frontend {
  public:
    explicit TitleView(Frontend* game) : game_(game) {}
    void tick(Machine& m) override {
        if (game_ != nullptr) game_->tick(m);
    }
    std::int64_t next_event_us() const override {
        return game_ != nullptr ? game_->next_event_us() : INT64_MAX;
    }
    void tone(const Tone& t) override {
        if (game_ != nullptr) game_->tone(t);
    }
    double start_epoch_seconds() const override {
        return game_ != nullptr ? game_->start_epoch_seconds() : 0.0;
    }
    bool may_stop_now(const Machine& m) override {
        bool now = game_ == nullptr || game_->may_stop_now(m);
        if (now) stopped_ = true;
        return now;
    }
    void screenshot_saved(const std::string& name, const std::string& path) override {
        if (game_ != nullptr) game_->screenshot_saved(name, path);
    }
    void page_finished(PrintOutcome outcome) override {
        if (game_ != nullptr) game_->page_finished(outcome);
    }
    std::optional<PrintOutcome> page_outcome_to_repeat() override {
        return game_ != nullptr ? game_->page_outcome_to_repeat() : std::nullopt;
    }
    bool stopped() const { return stopped_; }

  private:
    Frontend* game_;
    bool stopped_ = false;
};

}  // namespace

void set_title_program(ProgramMain main_routine) {
    g_title_main = main_routine;
}

bool run_linked_child(const std::string& exe_path, std::string* error) {
    if (error != nullptr) *error = exe_path + ": kein zweiter Prozess im Browser";
    return false;
}

Link attach_to_parent() {
    return g_in_process ? Link::attached : Link::none;
}

void detach_from_parent() {}

bool start_title_program(const std::string& name) {
    if (g_title_main == nullptr || g_in_process) {
        print_text("Befehl oder Dateiname nicht gefunden", true);
        report_problem("Befehl oder Dateiname nicht gefunden: " + name +
                       " ist nicht eingebaut; das Spiel geht ohne Vorspann weiter");
        return false;
    }
    Machine& m = machine();
    // What the game keeps for itself while the title runs.
    Frontend* game_frontend = m.frontend();
    TextLayer text = m.text;
    RandomSource random = m.random;
    Printer printer = m.printer;
    Speaker speaker = m.speaker;
    std::string program = program_name();

    m.text = TextLayer{};
    m.random = RandomSource{};
    m.printer = Printer{};
    m.speaker = Speaker{};
    m.speaker.set_busy_until_us(speaker.busy_until_us());
    TitleView view(game_frontend);
    m.set_frontend(&view);

    std::string arg0 = name;
    char* argv[] = {arg0.data(), nullptr};
    g_in_process = true;
    int status = g_title_main(1, argv);
    g_in_process = false;

    std::int64_t title_busy_until_us = m.speaker.busy_until_us();
    m.text = text;
    m.random = random;
    m.printer = printer;
    m.speaker = speaker;
    if (title_busy_until_us > m.speaker.busy_until_us()) {
        m.speaker.set_busy_until_us(title_busy_until_us);
    }
    set_program_name(program);
    // As a jump of the clock to the title's end would: the next frame counted
    // from there.
    m.set_frontend(game_frontend);
    if (view.stopped()) throw StopRun{status};
    return true;
}

}  // namespace pc
