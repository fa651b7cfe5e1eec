// The pet's rules that the care core, the pictures, the panel, the games and
// the memorial all go by: one home for each, so they cannot drift apart.
#pragma once

#include <algorithm>
#include <cstdint>

// Flags are set and cleared with these values, in 16-bit and single fields
// alike; a flag counts as set only when it equals FLAG_SET.
inline constexpr std::int16_t FLAG_SET = 3;
inline constexpr std::int16_t FLAG_CLEAR = 123;

constexpr bool is_set(float flag) {
    return flag == FLAG_SET;
}
constexpr bool is_set(std::int16_t flag) {
    return flag == FLAG_SET;
}

// Adds to a 16-bit field, held to its range instead of wrapping.
constexpr void add16(std::int16_t& field, int amount) {
    field = std::int16_t(std::clamp(int(field) + amount, -32768, 32767));
}

// Half the age, rounded down as the game always rounds: a clock set back
// makes the age negative, and -5 days give -3, not -2.
constexpr int half_age(std::int16_t age_days) {
    return age_days >= 0 ? age_days / 2 : -((1 - age_days) / 2);
}

// Ill above half the age plus three points, counted in single precision as
// the record keeps sickness; well below half the age plus four. Between the
// two a fractional sickness counts as both, as it always has.
constexpr bool is_ill(float sickness, std::int16_t age_days) {
    return sickness > float(half_age(age_days) + 3);
}
constexpr bool is_well(float sickness, std::int16_t age_days) {
    return sickness < float(half_age(age_days) + 4);
}

// The grown hen shows spots by a fixed threshold of its own, whatever its age.
inline constexpr float ADULT_SPOTS_ABOVE = 7;

// At this much neglect the pet is dead.
inline constexpr std::int16_t DEAD_AT = 60;
constexpr bool is_dead(std::int16_t neglect) {
    return neglect >= DEAD_AT;
}

// The four stages the pet grows through, by its age in days. The same bands
// choose the figure, the beak the pet talks with, the games it is offered
// and where the broom and the syringe aim.
enum class PetStage { BABY, CHILD, YOUTH, ADULT };

constexpr PetStage stage_of(std::int16_t age_days) {
    if (age_days < 3) return PetStage::BABY;
    if (age_days < 5) return PetStage::CHILD;
    if (age_days < 7) return PetStage::YOUTH;
    return PetStage::ADULT;
}

// Where the figure of a stage stands: its centre, which the talking beak
// hangs from. The hen talks from its head, higher up than its centre.
struct PetPlace {
    std::int16_t x;
    std::int16_t y;
};
inline constexpr std::int16_t PET_X = 159;
inline constexpr std::int16_t NEWBORN_Y = 101;

constexpr PetPlace place_of(PetStage stage) {
    switch (stage) {
        case PetStage::BABY:
            return {PET_X, NEWBORN_Y};
        case PetStage::CHILD:
            return {PET_X, 80};
        case PetStage::YOUTH:
            return {PET_X, 72};
        case PetStage::ADULT:
            return {PET_X, 72};
    }
    return {PET_X, NEWBORN_Y};
}
inline constexpr std::int16_t ADULT_HEAD_Y = 51;
