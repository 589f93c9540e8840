// Which sprite the player shows, how its frames advance, the weapons and the
// melee swing.
#include "fixtures/game/grid_room.h"
#include "fixtures/game/player_harness.h"

#include <gtest/gtest.h>

namespace {

// Pins down how a player's movement state, weapon and melee swing decide the sprite shown and the
// frame it is on. Some tests drive a bare Player through set_sprite and animate; others place one
// in a room and let update_sprite or whole player_frame calls choose the sprite. player_frame
// takes no player argument: it acts on the one place_player last handed out, so placing comes
// first. Swing tests also run a sprite update or a frame before set_attacking, because the answer
// depends on the state the player is in.
constexpr int STANDING_Y = grid_room::standing_y(PLAYER_HEIGHT);

// Tests fetch the room again for each call within one body, so they rely on getting the same
// unchanged floor back; hence the const reference.
const Room& floor_room() {
    return grid_room::built_once([](Room* room) { grid_room::flat_floor(room, 640); });
}

TEST(PlayerSprites, RequestsSetTheSpriteOfTheTable) {
    struct Case {
        uint8_t weapon;
        uint8_t request;
        int sprite_index;
        int image_number;
        // Counted in tenths of a frame per animate call: 2 moves the run by 0.2, 4 moves the
        // attack by 0.4.
        int image_speed;
        // Not a measure of the frame count: the run's 1024 pixels have room for 16 frames of 64,
        // but only 9 are played.
        int texture_width;
        int texture_height;
    };
    const Case cases[] = {
        {0, SPRITE_STAND, 0, 1, 1, 64, 64},     {1, SPRITE_STAND, 1, 1, 1, 64, 64},
        {0, SPRITE_RUN, 2, 9, 2, 1024, 64},     {1, SPRITE_RUN, 3, 9, 2, 1024, 64},
        {0, SPRITE_AIR, 4, 2, 4, 128, 64},      {1, SPRITE_AIR, 5, 2, 4, 128, 64},
        {0, SPRITE_ATTACK, 6, 13, 4, 1024, 64}, {0, SPRITE_HANG, 7, 10, 3, 1024, 64},
        {1, SPRITE_HANG, 7, 10, 3, 1024, 64},
    };
    for (const Case& c : cases) {
        Player player;
        // The weapon goes in before the request because it picks the row: SPRITE_RUN gives index 2
        // with weapon 0 and 3 with weapon 1.
        PlayerTestAccess::set_weapon(&player, c.weapon);
        // From a sprite that differs from every request.
        player.set_sprite(c.request == SPRITE_AIR ? SPRITE_RUN : SPRITE_AIR);
        EXPECT_TRUE(player.set_sprite(c.request));
        EXPECT_EQ(player.get_sprite_index(), c.sprite_index) << int(c.request);
        EXPECT_EQ(player.get_image_number(), c.image_number) << int(c.request);
        EXPECT_EQ(player.get_image_speed(), c.image_speed) << int(c.request);
        EXPECT_EQ(PlayerTestAccess::texture_width(player), c.texture_width) << int(c.request);
        EXPECT_EQ(PlayerTestAccess::texture_height(player), c.texture_height) << int(c.request);
        EXPECT_EQ(PlayerTestAccess::frame_width(player), 64);
        EXPECT_EQ(PlayerTestAccess::frame_height(player), 64);
        EXPECT_EQ(player.get_image_position(), 0);
    }
}

TEST(PlayerSprites, ANewPlayerStandsAndRepeatingARequestChangesNothing) {
    Player player;
    EXPECT_EQ(player.get_sprite_index(), 0);
    EXPECT_EQ(player.get_my_triangle(0), -1);
    player.set_sprite(SPRITE_RUN);
    player.animate();
    player.animate();
    const double running = player.get_image_position();
    EXPECT_GT(running, 0);
    EXPECT_FALSE(player.set_sprite(SPRITE_RUN));
    EXPECT_EQ(player.get_image_position(), running) << "the animation keeps running";
    // The hang sprite is shared by both weapons.
    PlayerTestAccess::set_weapon(&player, WEAPON_PISTOL);
    EXPECT_TRUE(player.set_sprite(SPRITE_HANG));
    // Both weapons resolve to index 7 here, so the repeat has to be recognised although the pistol
    // has no hang sprite of its own.
    EXPECT_FALSE(player.set_sprite(SPRITE_HANG));
}

TEST(PlayerSprites, FramesAdvanceByATenthOfTheImageSpeedAndWrap) {
    Player player;
    player.set_sprite(SPRITE_RUN);
    for (int shown = 1; shown <= 44; ++shown) {
        player.animate();
        // Repeated additions of 0.2 can end a hair below a whole number, which the cast would cut
        // to the frame before; the 1e-9 absorbs that. After 44 advances the position is 8.8, so
        // frame 8, and 44 / 5 is 8 too.
        EXPECT_EQ(static_cast<int>(player.get_image_position() + 1e-9), shown / 5)
            << "one frame every five game frames, after " << shown;
    }
    // The 45th advance reaches 9, the image count. The position must restart at exactly 0, with no
    // rounding remainder carried into the next round.
    player.animate();
    EXPECT_EQ(player.get_image_position(), 0) << "nine frames, then back to the first";
    player.set_sprite(SPRITE_STAND);
    for (int shown = 0; shown < 20; ++shown) {
        player.animate();
        EXPECT_EQ(player.get_image_position(), 0) << "one frame only";
    }
}

// In the air the frame is picked by the direction of vspeed, 0 for rising and 1 for falling, and
// animated is false so that the pose is held instead of cycling.
TEST(PlayerSprites, TheSpriteFollowsTheMovementState) {
    struct Case {
        const char* name;
        int y;
        double hspeed;
        double vspeed;
        uint8_t weapon;
        int sprite_index;
        double image_index;
        bool animated;
    };
    const Case cases[] = {
        {"standing", STANDING_Y, 0, 0, 0, 0, 0, true},
        {"standing with the pistol", STANDING_Y, 0, 0, 1, 1, 0, true},
        {"running", STANDING_Y, 2.0, 0, 0, 2, 0, true},
        {"rising", 200, 0, -3.0, 0, 4, 0, false},
        {"falling", 200, 0, 3.0, 0, 4, 1, false},
        {"falling with the pistol", 200, 0, 3.0, 1, 5, 1, false},
    };
    for (const Case& c : cases) {
        Player* player = place_player(floor_room(), 320, c.y);
        PlayerTestAccess::set_weapon(player, c.weapon);
        PlayerTestAccess::set_speeds(player, c.hspeed, c.vspeed);
        player->update_sprite(floor_room().terrain);
        EXPECT_EQ(player->get_sprite_index(), c.sprite_index) << c.name;
        EXPECT_EQ(player->get_image_position(), c.image_index) << c.name;
        EXPECT_EQ(player->get_animated(), c.animated) << c.name;
    }
}

TEST(PlayerSprites, ImageIndexRoundsHalvesAwayFromZero) {
    struct Case {
        double position;
        int rounded;
    };
    // 6.5 tells this rounding from halves-to-even, which would give 6, and 7.49 tells it from
    // rounding up, which would give 8.
    const Case cases[] = {{0.0, 0}, {6.4, 6}, {6.5, 7}, {7.49, 7}, {8.6, 9}};
    Player player;
    for (const Case& c : cases) {
        PlayerTestAccess::set_image_index(&player, c.position);
        EXPECT_EQ(player.get_image_index(), c.rounded) << c.position;
    }
}

TEST(PlayerAttack, ASwingOnTheGroundEndsWhenFrameElevenIsReached) {
    SoundRecorder sounds;
    Keys keys;
    keys.hold(SDLK_d);
    Player* player = place_player(floor_room(), 320, STANDING_Y);
    // A frame without keys settles the player on the floor in the standing sprite before the swing
    // is asked for.
    player_frame(floor_room(), Keys(), &sounds);
    player->set_attacking(true);
    ASSERT_TRUE(player->get_attacking());
    int frames = 0;
    // The cap of 100 makes a swing that never ends fail the count below instead of hanging the
    // test run.
    while (player->get_attacking() && frames < 100) {
        // D is ignored while the swing lasts.
        player_frame(floor_room(), keys, &sounds);
        ++frames;
        // Asked again because the frame just run may have ended the swing, after which sprite and
        // speed are free to change.
        if (player->get_attacking()) {
            EXPECT_EQ(player->get_sprite_index(), SPRITE_ATTACK);
            EXPECT_EQ(player->get_hspeed(), 0);
        }
    }
    // 27 advances give 10.8 and 28 give 11.2, so the swing is over before the sprite's 13 images
    // have run out; the loop counts one frame more than there are advances.
    EXPECT_EQ(frames, 29) << "28 advances of 0.4 reach frame 11";
    EXPECT_EQ(player->get_x(), 320);
    // Run without D, since a held key would start a run and show that sprite instead.
    player_frame(floor_room(), Keys(), &sounds);
    EXPECT_EQ(player->get_sprite_index(), SPRITE_STAND);
}

// The speed limit ignores direction and lies at or above 1.0 but below 1.2. A swing that starts
// also stops the player dead and begins at frame 0.
TEST(PlayerAttack, ASwingStartsOnlyWithTheMeleeWeaponSlowOnTheGround) {
    struct Case {
        const char* name;
        int y;
        double hspeed;
        uint8_t weapon;
        bool attacking;
    };
    const Case cases[] = {
        {"standing", STANDING_Y, 0, WEAPON_MELEE, true},
        {"walking at 1", STANDING_Y, 1.0, WEAPON_MELEE, true},
        {"walking left at 1", STANDING_Y, -1.0, WEAPON_MELEE, true},
        {"running at 1.2", STANDING_Y, 1.2, WEAPON_MELEE, false},
        {"in the air", 200, 0, WEAPON_MELEE, false},
        {"with the pistol", STANDING_Y, 0, WEAPON_PISTOL, false},
    };
    for (const Case& c : cases) {
        Player* player = place_player(floor_room(), 320, c.y);
        PlayerTestAccess::set_weapon(player, c.weapon);
        PlayerTestAccess::set_speeds(player, c.hspeed, 0);
        player->update_sprite(floor_room().terrain);
        player->set_attacking(true);
        EXPECT_EQ(player->get_attacking(), c.attacking) << c.name;
        if (c.attacking) {
            EXPECT_EQ(player->get_hspeed(), 0) << c.name;
            EXPECT_EQ(player->get_image_position(), 0) << c.name;
        }
    }
}

// Only the attack sprite ends a swing, and it is shown only on the ground: a
// swing whose player finds itself in the air is over, and the player falls.
TEST(PlayerAttack, ASwingThatCanNoLongerFinishEnds) {
    SoundRecorder sounds;
    Player* player = place_player(floor_room(), 320, STANDING_Y);
    player->update_sprite(floor_room().terrain);
    player->set_attacking(true);
    ASSERT_TRUE(player->get_attacking());
    player_frame(floor_room(), Keys(), &sounds);
    ASSERT_TRUE(player->get_attacking());
    // Moving the player does not by itself tell it which terrain triangles it is now in, so they
    // are looked up again, after the move, for the new position.
    player->set_xy(320, 200);
    player->set_my_triangles(floor_room().terrain, floor_room().triangle_count);
    player_frame(floor_room(), Keys(), &sounds);
    EXPECT_FALSE(player->get_attacking());
    for (int frame = 0; frame < 60; ++frame) {
        player_frame(floor_room(), Keys(), &sounds);
    }
    EXPECT_EQ(player->get_y(), STANDING_Y);
}

TEST(PlayerAttack, NoSwingWhileHanging) {
    Room room;
    grid_room::platform(&room, 300, 400, 200, 216);
    // Subtracting and adding half the size turns edges into a centre: the right edge lies at 301,
    // one pixel past the platform's 300, and the top at 198, two above its 200.
    Player* player = place_player(room, 301 - PLAYER_WIDTH / 2, 198 + PLAYER_HEIGHT / 2);
    // Hanging has to be detected before update_sprite, which chooses the sprite from the state it
    // finds.
    player->check_hanging(room.terrain);
    ASSERT_TRUE(player->get_hanging_r());
    player->update_sprite(room.terrain);
    player->set_attacking(true);
    EXPECT_FALSE(player->get_attacking());
}

TEST(PlayerWeapons, TheSwitchTogglesAndIsRefusedDuringASwing) {
    Player* player = place_player(floor_room(), 320, STANDING_Y);
    player->update_sprite(floor_room().terrain);
    EXPECT_EQ(player->get_weapon(), WEAPON_MELEE);
    player->switch_weapons();
    EXPECT_EQ(player->get_weapon(), WEAPON_PISTOL);
    player->switch_weapons();
    EXPECT_EQ(player->get_weapon(), WEAPON_MELEE);
    // The switches above must have come back to the melee weapon, as a swing is refused with the
    // pistol.
    player->set_attacking(true);
    ASSERT_TRUE(player->get_attacking());
    player->switch_weapons();
    EXPECT_EQ(player->get_weapon(), WEAPON_MELEE);
}

// Angles run clockwise from straight right, as y grows downwards, and stay in 0 to 359: straight
// up is 270, not -90. The camera offset is added to the mouse first, so mouse x 100 with camera x
// 300 means room x 400, to the player's right, and gives 0 where the same mouse without a camera
// gives 180. For (400, 300) the offsets are 80 and -77, an angle of about 316.1.
TEST(PlayerWeapons, TheArmPointsAtThePointersRoomPosition) {
    struct Case {
        int mouse_x;
        int mouse_y;
        int camera_x;
        int camera_y;
        int degrees;
    };
    // The player stands at (320, 377).
    const Case cases[] =
        {
            {400, 377, 0, 0, 0},   {320, 450, 0, 0, 90},  {100, 377, 0, 0, 180},
            {320, 300, 0, 0, 270}, {400, 300, 0, 0, 316}, {100, 377, 300, 0, 0},
            {20, 77, 300, 300, 0}, // on the player's own centre: straight right
            {320, 377, 0, 0, 0},
        };
    Player* player = place_player(floor_room(), 320, STANDING_Y);
    for (const Case& c : cases) {
        EXPECT_EQ(player->arm_rotation(c.mouse_x, c.mouse_y, c.camera_x, c.camera_y), c.degrees)
            << c.mouse_x << "," << c.mouse_y << " camera " << c.camera_x << "," << c.camera_y;
    }
}

} // namespace
