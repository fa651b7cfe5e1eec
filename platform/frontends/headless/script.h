// The key script of a headless run: wait, key and shot steps at machine times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/keyboard.h"

namespace pc {

struct ScriptStep {
    enum Kind { KEY, SHOT } kind = KEY;
    std::int64_t at_us = 0;
    KeyPress key;
    std::string shot_name;
    int line = 0;
};

// false with "line N: reason" in *error for a step it does not understand.
bool parse_script(const std::string& text, std::vector<ScriptStep>* steps, std::string* error);

}  // namespace pc
