// What the pet says when it complains or refuses, and how a text is chosen.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

// A pool of texts drawn with equal chances. A seeded pool reseeds the random
// source from the clock before each draw, so two draws in the same clock tick
// say the same; the others take the next value of the running sequence.
struct MessagePool {
    std::span<const std::string_view> texts;
    bool seeded;
};

namespace pool_texts {
inline constexpr std::array<std::string_view, 6> SICK = {
    "Ich fühl mich schlecht.",      "Ich bin krank!!!",    "Mir ist schlecht...",
    "Da hast du's! Ich bin krank!", "Ich habe Kopfweh...", "Mein Bach schmerzt!!!"};
inline constexpr std::array<std::string_view, 6> DIRT = {
    "Iieh!!! Hier stinkts ja grausam!", "Entferne diesen Dreck!",
    "Nimm bitte das Häufchen weg!",     "Was riecht hier so?!?",
    "Nimm die Scheisse hier weg!",      "Mach schnell, weg mit der Kacke!!!"};
inline constexpr std::array<std::string_view, 6> HUNGER = {
    "Lass das Futter rüberwachsen!!!",   "Wirf mir endlich was zum Frass vor!",
    "Bitte gib mir was zu essen.",       "Willst du mich verhungern lassen?",
    "Hallo!!! Ich sterbe vor Hunger!!!", "Ich habe Hunger."};
inline constexpr std::array<std::string_view, 5> FULL = {
    "Ich will nicht essen!!!", "He!!! Willst du mich vollstopfen?!?",
    "Bist du verrückt?!? ICH BIN SATT!!!", "Willst du mich quälen?!?", "Lass mich in Ruh!!!"};
inline constexpr std::array<std::string_view, 4> CLEAN = {
    "Ich bin nicht dreckig!!!", "Lass mich in Ruh!!!", "Ich bin SAUBER!!!",
    "Belästige mich nicht!!!"};
inline constexpr std::array<std::string_view, 3> PLAY = {"Jetzt soll ich auch noch spielen?!?",
                                                         "NEIN!!! Mir ist nicht nach spielen!!!",
                                                         "Ich habe immer noch Hunger!!!"};
inline constexpr std::array<std::string_view, 3> INJECT = {"He!!! Lass das!", "Das tut weh!!!",
                                                           "Ich bin nicht krank!!!"};
inline constexpr std::array<std::string_view, 3> SLEEPY = {
    "Es wird Zeit ins Bett zu gehen...", "Ich bin müde...", "Mach bitte das Licht zu..."};
inline constexpr std::array<std::string_view, 6> AWAKE = {
    "Ich will nicht schlafen!!!",    "Ich will wach bleiben.",      "Ich will aus dem Bett!!!",
    "Es ist nicht Schlafenszeit!!!", "Mach das Licht wieder an!!!", "Ich will Licht!!!"};
// Said at the start of a run to a pet that is awake.
inline constexpr std::array<std::string_view, 7> GREETING = {
    "Hallo! Da bist du ja wieder.",  "Lässt dich wieder einmal blicken?",
    "Ich habe auf dich gewartet.",   "Nein! Du schon wieder!",
    "Was machst du denn hier?!?",    "Hallöchen!! Wie geht's?",
    "Los, pfleg mich, aber schnell!"};
inline constexpr std::array<std::string_view, 6> GOODBYE = {"Bis zum nächsten mal!!!",
                                                            "Endlich haust du ab!!!",
                                                            "Endlich bin ich allein!!!",
                                                            "Endlich bin ich von dir befreit!!!",
                                                            "Tschüüüüüs!!!",
                                                            "Komm bald wieder!!!"};
}  // namespace pool_texts

inline constexpr MessagePool SICK{pool_texts::SICK, false};
inline constexpr MessagePool DIRT{pool_texts::DIRT, false};
inline constexpr MessagePool HUNGER{pool_texts::HUNGER, true};
inline constexpr MessagePool FULL{pool_texts::FULL, true};
inline constexpr MessagePool CLEAN{pool_texts::CLEAN, true};
inline constexpr MessagePool PLAY{pool_texts::PLAY, true};
inline constexpr MessagePool INJECT{pool_texts::INJECT, true};
inline constexpr MessagePool SLEEPY{pool_texts::SLEEPY, false};
inline constexpr MessagePool AWAKE{pool_texts::AWAKE, true};
inline constexpr MessagePool GOODBYE{pool_texts::GOODBYE, true};
// Drawn from the sequence seeded when the game started.
inline constexpr MessagePool GREETING{pool_texts::GREETING, false};

// Every pool by the name the code gives it, for whoever lists what the pet
// can say (the README's table is held to this).
struct NamedPool {
    std::string_view name;
    MessagePool pool;
};
inline constexpr std::array<NamedPool, 11> ALL_POOLS = {{{"SICK", SICK},
                                                         {"DIRT", DIRT},
                                                         {"HUNGER", HUNGER},
                                                         {"FULL", FULL},
                                                         {"CLEAN", CLEAN},
                                                         {"PLAY", PLAY},
                                                         {"INJECT", INJECT},
                                                         {"SLEEPY", SLEEPY},
                                                         {"AWAKE", AWAKE},
                                                         {"GOODBYE", GOODBYE},
                                                         {"GREETING", GREETING}}};

// Number n of a pool of `count` texts for a random value u in [0, 1):
// INT(u * count) + 1.
int pool_choice(float u, int count);
// One text of the pool, drawn as above.
std::string pick_message(const MessagePool& pool);
