/*
 * Hands run_program two lambdas that share speed_count by reference: refuse sets it from speed.txt
 * and turns the switch into an exit code or none, body plays the title at that speed.
 */
#include <optional>

#include "platform/boot.h"
#include "title/title.h"

int main(int argc, char** argv) {
    float speed_count = 1000;
    auto refuse = [&]() -> std::optional<int> {
        switch (read_title_switch(speed_count)) {
            case TitleSwitch::ON:
                return std::nullopt;
            case TitleSwitch::OFF:
                return 0;
            case TitleSwitch::MISSING:
                // Falls out to the 1 below, so unreadable files give a failure code, while a title
                // merely switched off gives 0.
                break;
        }
        return 1;
    };
    auto body = [&] {
        run_title(speed_count);
        return 0;
    };
    return pc::run_program(
        argc, argv, {"vorspann", "Der Vorspann von Nuppelchen; nuppel startet ihn."}, body, refuse);
}
