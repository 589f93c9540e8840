// The tests' comparison of editor states: it holds equal states equal and
// names the field, and the element of an array, where two states part.
#include "fixtures/editor/editor_driving.h"
#include "fixtures/editor/same_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The copy is separate storage with the same values, taken after a triangle was added, so the
// comparison must go by content and not only hold for a fresh state.
TEST(EditorStateComparison, EqualStatesAreTheSame) {
    auto state = new_editor();
    add_triangle(state.get(), 0, 0, 100, 0, 0, 100);
    const EditorState copy = *state;
    EXPECT_TRUE(same_editor_state(*state, copy));
}

TEST(EditorStateComparison, NamesTheFieldThatDiffers) {
    // Each change touches one field and must give it a value other than the new editor's, or the
    // states would still be equal. The named text is what the message should call that place; for
    // arrays it includes the indices, several of them those of the last element.
    struct Case {
        const char* named;
        std::function<void(EditorState*)> change;
    };
    const Case cases[] = {
        {"terrain[2][4]", [](EditorState* s) { s->terrain[2][4] = 7; }},
        {"triangle_count", [](EditorState* s) { s->triangle_count = 3; }},
        {"tiles[79][59]", [](EditorState* s) { s->tiles[79][59] = 1; }},
        {"objects[99][2]", [](EditorState* s) { s->objects[99][2] = 5; }},
        {"room_width", [](EditorState* s) { s->room_width += ROOM_SIZE_STEP; }},
        {"tileset", [](EditorState* s) { s->tileset = LAST_TILESET; }},
        {"mode", [](EditorState* s) { s->mode = MODE_OBJECTS; }},
        {"show_objects", [](EditorState* s) { s->show_objects = false; }},
        {"right_pressed", [](EditorState* s) { s->right_pressed = true; }},
        {"last_outcome", [](EditorState* s) { s->last_outcome = UNDO_NOTHING; }},
        {"pointer_y", [](EditorState* s) { s->pointer_y = -1; }},
        {"kept_name[39]", [](EditorState* s) { s->kept_name[KEPT_NAME_CAPACITY - 1] = 'x'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        auto state = new_editor();
        const EditorState before = *state;
        c.change(state.get());
        const testing::AssertionResult result = same_editor_state(*state, before);
        // Stops here if the change went unnoticed, since there would be no message worth
        // searching.
        ASSERT_FALSE(result);
        const std::string message = result.message();
        // The two leading spaces and the colon pin down the whole name, so that "mode" can't be
        // found as the tail of a longer field name.
        EXPECT_NE(message.find(std::string("  ") + c.named + ": "), std::string::npos) << message;
        // Each reported field brings one colon with a space. Searching on from just behind the
        // first must find no second one.
        EXPECT_EQ(message.find(": ", message.find(": ") + 1), std::string::npos)
            << "only the changed field is named: " << message;
    }
}

} // namespace
