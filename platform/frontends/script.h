// The key script of a headless run: wait, key, shot and stop steps at
// machine times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/keyboard.h"

namespace pc {

// The longest script a run reads (a recording's too): a longer one is refused,
// never cut.
inline constexpr std::size_t MAX_SCRIPT_BYTES = 64 << 20;

struct ScriptStep {
    enum Kind { KEY, SHOT, STOP } kind = KEY;
    std::int64_t at_us = 0;
    KeyPress key;
    std::string shot_name;
    int line = 0;
};

// false with "line N: reason" in *error for a step it does not understand.
bool parse_script(const std::string& text, std::vector<ScriptStep>* steps, std::string* error);

// The name a `key` step gives this key; parse_script reads it back as the
// same key. Every key a frontend can put into the buffer has one.
std::string script_key_name(const KeyPress& k);

}  // namespace pc
