#include <gtest/gtest.h>

#include "panel/panel.h"
#include "pet/rules.h"
#include "platform/pc.h"
#include "scene/scene.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/test_machine.h"

namespace {

using namespace scene_test;
using testing_support::TestMachine;

struct Pixel {
    int x, y, colour;
    const char* what;
};

void expect_pixels(const TestMachine& t, std::initializer_list<Pixel> pixels) {
    for (const Pixel& p : pixels) {
        EXPECT_EQ(t.at(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
    }
}

int count_in(const TestMachine& t, int c, const Box& box) {
    int n = 0;
    for (int y = box.y1; y <= box.y2; ++y) {
        for (int x = box.x1; x <= box.x2; ++x) n += t.at(x, y) == c;
    }
    return n;
}

void draw_light_with(float lights_out) {
    draw_light(lights_out);
}

TEST(RoomLight, LitRoomHasFrameSkyFloorAndSun) {
    TestMachine t;
    pset(5, 5, 7);  // the lit room clears what was there
    draw_light_with(FLAG_CLEAR);
    expect_pixels(t, {
                         {5, 5, 0, "cleared outside"},
                         {80, 20, 1, "inner frame corner"},
                         {240, 160, 1, "inner frame corner"},
                         {79, 19, 9, "outer frame corner"},
                         {241, 161, 9, "outer frame corner"},
                         {200, 60, 11, "sky"},
                         {239, 119, 11, "sky in the corner"},
                         {200, 140, 10, "floor"},
                         {81, 159, 10, "floor in the corner"},
                         {81, 120, 10, "floor edge"},
                         {239, 120, 10, "floor edge"},
                         {80, 120, 1, "frame beside the floor edge"},
                         {240, 120, 1, "frame beside the floor edge"},
                         {85, 25, 68, "sun disc"},
                         {106, 21, 14, "sun rim at its right end"},
                         {81, 42, 14, "sun rim at its lower end"},
                         {120, 22, 68, "first ray's end"},
                         {120, 42, 68, "fifth ray's end"},
                         {82, 50, 68, "sixth ray's end"},
                         {117, 50, 68, "last ray's end"},
                         {119, 50, 11, "sky beside the last ray"},
                     });
    // The sun's fill stays in its quarter.
    EXPECT_EQ(count_colour(t, 68), count_in(t, 68, {81, 21, 120, 50}));
}

TEST(RoomLight, DarkRoomPaintsOverPetAndDroppingButNotTheMoonsStar) {
    TestMachine t;
    Pet pet;
    pet.draw_room();
    pet.draw();
    show_dropping();
    pet.lights_out = FLAG_SET;
    pet.draw_room();
    expect_pixels(t, {
                         {80, 20, 1, "inner frame"},
                         {79, 19, 9, "outer frame"},
                         {159, 101, 1, "where the pet was"},
                         {159, 84, 1, "pet's outline"},
                         {218, 116, 1, "where the dropping was"},
                         {218, 119, 1, "dropping's base above the floor edge"},
                         {150, 120, 2, "floor edge"},
                         {200, 140, 2, "floor"},
                         {85, 25, 1, "where the sun was"},
                         {100, 40, 14, "star beside the moon"},
                         {150, 30, 14, "star"},
                         {120, 60, 14, "star"},
                         {220, 50, 14, "star"},
                         {190, 70, 14, "star"},
                         {90, 40, 102, "crescent"},
                         {85, 40, 102, "crescent's outer edge"},
                         {94, 40, 102, "crescent's inner edge"},
                         {96, 40, 1, "sky inside the crescent's hollow"},
                     });
    // Only the stars break the blue sky beside the moon, and the crescent's
    // fill stays between its arcs.
    EXPECT_EQ(count_colour(t, 14), 5);
    EXPECT_EQ(count_colour(t, 102), count_in(t, 102, {85, 23, 114, 57}));
    EXPECT_GT(count_colour(t, 102), 100);
}

TEST(RoomLight, DarkRoomLeavesTheScreenOutsideTheFrame) {
    TestMachine t;
    Pet pet;
    pet.draw_room();
    locate(22, 2);
    print_text("Gewicht:", false);
    pset(300, 5, 40);
    const auto before = t.snapshot();
    pet.lights_out = FLAG_SET;
    pet.draw_room();
    EXPECT_EQ(changed_pixels(before, t.snapshot(), ROOM_FRAME, false), 0);
}

TEST(RoomLight, SwitchingOffAndOnAgainGivesTheLitRoom) {
    TestMachine t;
    draw_light_with(FLAG_CLEAR);
    const auto lit = t.snapshot();
    draw_light_with(FLAG_SET);
    draw_light_with(FLAG_CLEAR);
    EXPECT_EQ(t.snapshot(), lit);
}

}  // namespace
